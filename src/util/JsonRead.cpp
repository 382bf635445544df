/*
 * Turns bytes into JSON values and reads typed fields out of them. Parsing first scans the raw
 * bytes for depth, key counts and a NUL byte, and only then runs nlohmann's parser. The field
 * readers share one lookup, so missing and null look the same to each of them, and a value of
 * another kind throws instead of being converted. No state is kept between calls.
 */
#include "util/JsonRead.h"

#include "util/AppError.h"

#include <array>
#include <cstdint>
#include <limits>

namespace {

const Json* find(const Json& object, const char* key) {
    if (!object.is_object()) throw AppError(QStringLiteral("Expected a JSON object when reading \"%1\"").arg(QLatin1String(key)));
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Does not return, so a reader can use it as a guard and go on with a value of the right kind.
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

// 9223372036854775807 comes back as itself and one more gives none; so does 3.0, which is stored
// as floating and not as an integer.
std::optional<qint64> int64Of(const Json& value) {
    // The parser keeps every integer above zero unsigned, up to 2^64 - 1; taken as signed, one
    // above the signed range would turn negative.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    // True for unsigned values as well, so past this check a none from int64Of can only mean a
    // number that is too large.
    if (!v->is_number_integer()) wrongKind(key, "an integer", *v);
    const std::optional<qint64> n = int64Of(*v);
    if (!n)
        throw AppError(QStringLiteral("\"%1\" is %2, beyond the largest integer a record holds (%3)")
                           .arg(QLatin1String(key), QString::fromStdString(v->dump()))
                           .arg(std::numeric_limits<qint64>::max()));
    return n;
}

std::optional<double> number(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "a number", *v);
    // Integers are converted too; beyond 2^53 the nearest double may differ from the number in the
    // text.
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

// Hands back the very reference it was given, so the check can stand inside an expression; the
// value must outlive that use.
const Json& requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        throw AppError(QStringLiteral("%1 is %2, expected an object").arg(QLatin1String(what), QLatin1String(value.type_name())));
    return value;
}

// Does not validate: a Readable text may still be malformed. When a text breaks both limits, the
// one passed first decides the result.
Shape shapeOf(const QByteArray& text) {
    // For each open array or object: whether it is an object, and the keys it has so far. A
    // key is counted at its colon, which is outside every text and belongs to the innermost
    // open object.
    struct Open {
        bool object;
        int keys;
    };
    std::array<Open, maxDepth> open{};
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets and colons inside a text do not count. A backslash shields exactly the next
        // byte, so the middle quote of "a\"b" does not end the text.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Tested before the write to keep the index in range: the 64th level goes into
            // open[63], and one more opening bracket ends the scan.
            if (depth == maxDepth) return Shape::TooDeep;
            open[depth++] = {c == '{', 0};
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;  // unbalanced text is the parser's to refuse
        } else if (c == ':' && depth > 0 && open[depth - 1].object) {
            // The 2000th key passes and the 2001st is refused. Names are not compared, so a
            // repeated key counts again.
            if (++open[depth - 1].keys > maxKeys) return Shape::TooManyKeys;
        }
    }
    return Shape::Readable;
}

QString refusalOf(Shape shape) {
    switch (shape) {
    case Shape::Readable: return {};
    case Shape::TooDeep: return QStringLiteral("Refused JSON: it is nested deeper than %1 levels").arg(maxDepth);
    case Shape::TooManyKeys: return QStringLiteral("Refused JSON: an object in it has more than %1 keys").arg(maxKeys);
    }
    return {};
}

Json parse(const QByteArray& text) {
    if (const Shape shape = shapeOf(text); shape != Shape::Readable) throw AppError(refusalOf(shape));
    // nlohmann's reader takes a NUL byte for the end of the text and reads what stands before
    // it as the whole; JSON allows no NUL byte anywhere (a text writes it \u0000).
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        throw AppError(QStringLiteral("Malformed JSON: a NUL byte at %1, which JSON does not allow").arg(nul));
    try {
        // The whole range must be one value: empty text, or anything but whitespace after the
        // value, throws.
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw AppError(QStringLiteral("Malformed JSON: %1").arg(QString::fromUtf8(e.what())));
    }
}

std::optional<Json> tryParse(const QByteArray& text) {
    if (shapeOf(text) != Shape::Readable || text.contains('\0')) return std::nullopt;
    // With exceptions switched off, a failed parse yields a discarded value, which must be turned
    // into none before it reaches a caller.
    Json parsed = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

Json parse(const QString& text) { return parse(text.toUtf8()); }

QString dump(const Json& value) {
    // Invalid UTF-8 inside a string would make the default dump throw; the replace handler writes
    // U+FFFD in its place. The indent of -1 keeps everything on one line.
    return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace JsonRead
