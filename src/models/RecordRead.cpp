/*
 * Holds the lenient reading rules that the record types share, along with helpers for error texts
 * and for the "data" wrapper of cloud answers. Most readers start with find, which makes a missing
 * key and a null look alike, and then return none for it. A value that is present but unusable
 * throws AppError, while the two text parsers return none and leave the decision to their caller.
 */
#include "models/RecordRead.h"

#include "util/AppError.h"
#include "util/SaleAmount.h"

#include <cmath>

namespace RecordRead {

const Json* find(const Json& object, const char* key) { return JsonFields::present(object, key); }

QString textForm(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("null");
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return JsonRead::dump(*value);
}

QString textForm(const Json& object, const char* key) { return textForm(find(object, key)); }

std::optional<double> parseFiniteDouble(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<qint64> parseDecimalInteger(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // toLongLong ignores spaces around a number, so each character is checked first. A sign counts
    // only in first place and with something after it: "-5" passes, "-" and "5-" do not.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool sign = i == 0 && (c == u'-' || c == u'+') && text.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits alone can still overflow: 9223372036854775808 passes the scan and is turned down
    // here.
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> numberOrNumericText(const Json& object, const char* key) {
    const Json* value = find(object, key);
    if (!value) return std::nullopt;
    if (value->is_number()) return value->get<double>();  // JSON numbers are always finite
    if (value->is_string()) {
        // Text that does not parse falls through to the same error as a flag, a list or an object.
        if (auto parsed = parseFiniteDouble(textForm(value))) return parsed;
    }
    throw AppError(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
}

QString named(const char* kind, const std::optional<qint64>& id, const std::optional<QString>& name) {
    QString text = QLatin1String(kind);
    if (id) text += u' ' + QString::number(*id);
    if (name && !name->isEmpty()) text += QStringLiteral(" \"%1\"").arg(*name);
    return text;
}

void requireAmount(const std::optional<double>& amount, const char* key, const QString& record) {
    // An unset amount passes, so a caller that needs a price must check for one itself.
    if (!amount || SaleAmount::inRange(*amount)) return;
    throw AppError(QStringLiteral("The \"%1\" of %2 is %3, beyond any amount the kiosk can show or print")
                       .arg(QLatin1String(key), record, JsonRead::dump(Json(*amount))));
}

std::optional<bool> storedFlag(const Json& row, const char* key) {
    const Json* value = find(row, key);
    if (!value) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number_integer()) {
        const qint64 number = value->get<qint64>();
        // Any other integer, such as 2, goes on to the error and is not read as true.
        if (number == 0 || number == 1) return number == 1;
    }
    throw AppError(QStringLiteral("\"%1\" is %2, expected a flag").arg(QLatin1String(key), QLatin1String(value->type_name())));
}

std::optional<Json> decodedText(const Json& row, const char* key) {
    const std::optional<QString> text = JsonRead::text(row, key);
    // Only a missing or null column gives none here. A column with the text "null" gives a JSON
    // null, which callers must handle, as StoredRecord does.
    if (!text) return std::nullopt;
    try {
        return JsonRead::parse(*text);
    } catch (const AppError&) {
        // The parser's message quotes the text; the key is enough to find the fault.
        throw AppError(QStringLiteral("\"%1\" does not hold valid JSON text").arg(QLatin1String(key)));
    }
}

// The result refers into answer and is valid only as long as answer lives and is not changed.
const Json& dataOf(const Json& answer) {
    JsonRead::requireObject(answer, "the answer");
    auto it = answer.find("data");
    if (it == answer.end() || !it->is_object()) throw AppError(QStringLiteral("The answer has no \"data\" object"));
    return *it;
}

// Takes the value by value and moves it through both levels, so a caller that passes a temporary
// list avoids a deep copy.
Json underData(const char* key, Json value) {
    Json data = Json::object();
    data[key] = std::move(value);
    Json answer = Json::object();
    answer["data"] = std::move(data);
    return answer;
}

}  // namespace RecordRead
