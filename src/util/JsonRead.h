#pragma once

#include "util/Utf8Text.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::ordered_json;

// Strict readers for records: a missing key (or null) reads as empty, a value of the wrong
// kind throws AppError naming the key.
namespace JsonRead {

std::optional<QString> text(const Json& object, const char* key);
// A number above the 64-bit signed range (the parser keeps unsigned ones up to 2^64 - 1)
// throws AppError naming the key, as a number beyond a double's range fails when parsed.
std::optional<qint64> integer(const Json& object, const char* key);
std::optional<double> number(const Json& object, const char* key);  // integer or floating
std::optional<bool> boolean(const Json& object, const char* key);
std::optional<Json> object(const Json& object, const char* key);
std::optional<Json> array(const Json& object, const char* key);

// The integer a value holds when it fits 64 signed bits; none for any other value.
std::optional<qint64> int64Of(const Json& value);

// The value must be a JSON object (records are read from objects only).
const Json& requireObject(const Json& value, const char* what);

// No peer nests its documents anywhere near this deep. Deeper ones are refused when they are
// read, so nothing that walks a document (copy, dump, redaction) recurses without bound.
constexpr int maxDepth = 64;
// No peer writes more than a few hundred keys into one object. An ordered object finds each
// new key by a linear search, so a document with many thousands of keys in one object would
// take quadratic time to read; such documents are refused before they are parsed.
constexpr int maxKeys = 2000;

// What one linear scan finds before a text is parsed.
enum class Shape { Readable, TooDeep, TooManyKeys };
Shape shapeOf(const QByteArray& text);
// Why a text of that shape is refused; empty for a readable one.
QString refusalOf(Shape shape);

// Parses text as JSON; malformed text, or text that shapeOf refuses, throws AppError.
Json parse(const QByteArray& text);
Json parse(const QString& text);
// The same, but none instead of an error.
std::optional<Json> tryParse(const QByteArray& text);

QString dump(const Json& value);  // compact UTF-8 text

}  // namespace JsonRead

// Writes an optional into a record's JSON form: none becomes null; a text is written as
// Utf8Text writes it.
template <typename T>
Json jsonOrNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>) {
        return Utf8Text::string(*value);
    } else {
        return *value;
    }
}
inline Json jsonOrNull(const QString& value) { return Utf8Text::string(value); }
