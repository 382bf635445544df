#pragma once

#include "util/JsonFields.h"
#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// Reading rules the records share beyond the strict key readers of JsonRead.
namespace RecordRead {

// The value under key, or nullptr when it is missing or null.
const Json* find(const Json& object, const char* key);

// The text form of a value: a text unchanged, a number in decimal, null (or a missing key)
// as "null", a flag as "true"/"false", anything else as its compact JSON text.
QString textForm(const Json* value);
QString textForm(const Json& object, const char* key);

// A floating number from a number or from a text holding one (the text form is parsed);
// none when missing or null. Other kinds, texts that are not numbers, and values that are
// not finite throw AppError.
std::optional<double> numberOrNumericText(const Json& object, const char* key);

// A finite floating number parsed from text; none when the text is not one.
std::optional<double> parseFiniteDouble(const QString& text);

// A decimal integer (optional sign, digits only) that fits 64 bits; none otherwise.
std::optional<qint64> parseDecimalInteger(const QString& text);

// How an error names a record: its kind, its id and its name where it has them, as in
// product 7 "Burger".
QString named(const char* kind, const std::optional<qint64>& id, const std::optional<QString>& name);
// A price must be an amount the screens, the receipt and the terminals can all write
// (SaleAmount::inRange); another throws AppError naming the record and the key.
void requireAmount(const std::optional<double>& amount, const char* key, const QString& record);

// A flag stored in a database row: a boolean, or the integers 0 and 1 SQLite keeps it as.
std::optional<bool> storedFlag(const Json& row, const char* key);

// Decodes a key that holds JSON text (a database column); none when missing or null.
// Malformed text throws AppError naming the key.
std::optional<Json> decodedText(const Json& row, const char* key);

// One record per element of the array under key, each element required to be an object;
// none when the key is missing or null.
template <typename T, typename Read>
std::optional<QList<T>> listOf(const Json& object, const char* key, Read read) {
    return JsonFields::listOf<QList<T>>(object, key, read);
}

// The list under key read as above, written back one object per record.
template <typename T>
Json arrayOf(const QList<T>& records) {
    return JsonFields::Plain::json(records);
}

template <typename T>
Json arrayOrNull(const std::optional<QList<T>>& records) {
    return records ? arrayOf(*records) : Json(nullptr);
}

// The "data" object of a cloud answer; an answer without one throws AppError.
const Json& dataOf(const Json& answer);
// The answer form {"data": {key: value}}.
Json underData(const char* key, Json value);

// Codecs of the record tables (see JsonFields) for the rules above.

// A text in its text form; written as a text.
struct TextForm : JsonFields::Plain {
    void read(const Json& object, const char* key, QString& out) const { out = textForm(object, key); }
};

// A number or a text holding one.
struct NumberOrNumericText : JsonFields::Plain {
    void read(const Json& object, const char* key, std::optional<double>& out) const { out = numberOrNumericText(object, key); }
};

// A flag as a boolean or as the 0 or 1 of a stored row.
struct StoredFlag : JsonFields::Plain {
    void read(const Json& object, const char* key, std::optional<bool>& out) const { out = storedFlag(object, key); }
};

// A record held as JSON text in a row column; the text "null" reads as no record.
struct StoredRecord : JsonFields::Plain {
    template <typename R>
    void read(const Json& row, const char* key, std::optional<R>& out) const {
        const std::optional<Json> decoded = decodedText(row, key);
        if (decoded && !decoded->is_null()) out = R::fromJson(JsonRead::requireObject(*decoded, key));
        else out.reset();
    }
};

}  // namespace RecordRead
