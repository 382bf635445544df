#include "util/JsonRead.h"

#include "util/AppError.h"

namespace {

const Json* find(const Json& object, const char* key) {
    if (!object.is_object()) throw AppError(QStringLiteral("Expected a JSON object when reading \"%1\"").arg(QLatin1String(key)));
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& value) {
    throw AppError(QStringLiteral("\"%1\" is %2, expected %3")
                       .arg(QLatin1String(key), QLatin1String(value.type_name()), QLatin1String(expected)));
}

}  // namespace

namespace JsonRead {

std::optional<QString> text(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "a string", *v);
    return QString::fromStdString(v->get<std::string>());
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) wrongKind(key, "an integer", *v);
    return v->get<qint64>();
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "a number", *v);
    return v->get<double>();
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, "a boolean", *v);
    return v->get<bool>();
}

std::optional<Json> object(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_object()) wrongKind(key, "an object", *v);
    return *v;
}

std::optional<Json> array(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) wrongKind(key, "an array", *v);
    return *v;
}

const Json& requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        throw AppError(QStringLiteral("%1 is %2, expected an object").arg(QLatin1String(what), QLatin1String(value.type_name())));
    return value;
}

bool nestedTooDeep(const QByteArray& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json parse(const QByteArray& text) {
    if (nestedTooDeep(text)) throw AppError(QStringLiteral("Refused JSON: it is nested deeper than %1 levels").arg(maxDepth));
    try {
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw AppError(QStringLiteral("Malformed JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

std::optional<Json> tryParse(const QByteArray& text) {
    if (nestedTooDeep(text)) return std::nullopt;
    Json parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

Json parse(const QString& text) { return parse(text.toUtf8()); }

QString dump(const Json& value) {
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace JsonRead
