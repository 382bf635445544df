#include "core/LogRedaction.h"

#include <QStringView>

namespace {

// Texts within texts are read this many levels deep; a deeper one that may name a secret is
// left out. Each level reads no more than the one above it, so the whole stays linear.
constexpr int textLevels = 8;

bool sameName(const std::string& key, const char* name) {
    return QString::fromStdString(key).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool isSecretKey(const std::string& key) {
    for (const char* name : {"password", "access_token", "refresh_token", "kioskPassword"})
        if (sameName(key, name)) return true;
    return false;
}

bool isCustomDataKey(const std::string& key) { return sameName(key, "customData") || sameName(key, "custom_data"); }

bool looksLikeJson(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('['));
}

// A JSON text refused before it is read cannot be vouched for: it is left out of the log whole.
QString unreadableNote(const QByteArray& text, JsonRead::Shape shape) {
    if (shape == JsonRead::Shape::TooManyKeys)
        return QStringLiteral("(a JSON text of %1 bytes with more than %2 keys in one object, left out)").arg(text.size()).arg(JsonRead::maxKeys);
    return QStringLiteral("(a JSON text of %1 bytes nested deeper than %2 levels, left out)").arg(text.size()).arg(JsonRead::maxDepth);
}

QString leftOutNote(const QString& text) {
    return QStringLiteral("(a text of %1 characters that may hold a secret, left out)").arg(text.size());
}

bool stripValue(Json& value, int level);

// Text that is not whole JSON (cut short, with bytes before or after it, or words around it)
// is read as a run of JSON pieces: every quoted name followed by ":" whose name is a secret's
// ("Token" counts wherever it stands here) gets its value replaced, and a quoted text is
// stripped in turn as a text of its own. What still shows a secret's name before a value that
// was not replaced is left out whole.
namespace loose {

const QString removed = QStringLiteral("\"(removed)\"");

bool isSecretName(const QString& name) {
    for (const char* secret : {"password", "access_token", "refresh_token", "kioskPassword", "Token"})
        if (name.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Whether the text may name a secret at all (also spelt with \u escapes).
bool mayNameASecret(const QString& text) {
    if (text.contains(QLatin1String("\\u"))) return true;
    for (const char* part : {"password", "token"})
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive)) return true;
    return false;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

struct Quoted {
    qsizetype end;  // after the closing quote, or the text's end when there is none
    QString text;   // with its escapes read
    bool closed;
};

int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// The quoted text that opens at `from`.
Quoted quotedAt(const QString& text, qsizetype from) {
    Quoted q{text.size(), {}, false};
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            q.end = i + 1;
            q.closed = true;
            return q;
        }
        if (c != u'\\' || i + 1 == text.size()) {
            q.text += c;
            continue;
        }
        const QChar e = text.at(++i);
        switch (e.unicode()) {
        case 'n': q.text += u'\n'; break;
        case 't': q.text += u'\t'; break;
        case 'r': q.text += u'\r'; break;
        case 'b': q.text += u'\b'; break;
        case 'f': q.text += u'\f'; break;
        case 'u': {
            int code = 0;
            int digits = 0;
            for (; digits < 4 && i + 1 < text.size() && hexValue(text.at(i + 1)) >= 0; ++digits) code = code * 16 + hexValue(text.at(++i));
            q.text += digits == 4 ? QChar(char16_t(code)) : QChar(u'?');
            break;
        }
        default: q.text += e;  // \" \\ \/, and anything else as itself
        }
    }
    return q;
}

// Where the value that starts at `from` ends: a quoted text, an object or a list (at its
// closing bracket, or the text's end), or a bare word.
qsizetype valueEnd(const QString& text, qsizetype from) {
    if (from >= text.size()) return from;
    const QChar first = text.at(from);
    if (first == u'"') return quotedAt(text, from).end;
    if (first == u'{' || first == u'[') {
        int depth = 0;
        for (qsizetype i = from; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'"') {
                i = quotedAt(text, i).end - 1;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if ((c == u'}' || c == u']') && --depth == 0) {
                return i + 1;
            }
        }
        return text.size();
    }
    qsizetype i = from;
    while (i < text.size() && !isBlank(text.at(i)) && !QStringView(u",}]\"").contains(text.at(i))) ++i;
    return i;
}

QString quoted(const QString& text) {
    return QString::fromStdString(Json(text.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Whether a secret's name still stands, quoted (its quotes escaped or not) and followed by
// ":", before a value that is not the removed mark.
bool showsASecret(const QString& text) {
    for (const char* secret : {"password", "access_token", "refresh_token", "token"}) {
        const QLatin1String name(secret);
        for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0; at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
            qsizetype i = at + name.size();
            while (i < text.size() && text.at(i) == u'\\') ++i;
            if (i >= text.size() || text.at(i) != u'"') continue;
            ++i;
            while (i < text.size() && isBlank(text.at(i))) ++i;
            if (i >= text.size() || text.at(i) != u':') continue;
            ++i;
            while (i < text.size() && isBlank(text.at(i))) ++i;
            while (i < text.size() && (text.at(i) == u'\\' || text.at(i) == u'"')) ++i;
            if (i < text.size() && !QStringView(text).mid(i).startsWith(QStringView(removed).mid(1, removed.size() - 2))) return true;
        }
    }
    return false;
}

}  // namespace loose

// The text with its secrets taken out: as JSON when it reads whole, else piece by piece.
QString strippedText(const QString& text, int level);

QString redactLoosely(const QString& text, int level) {
    using namespace loose;
    if (!mayNameASecret(text)) return text;
    QString out;
    out.reserve(text.size());
    bool changed = false;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) != u'"') {
            out += text.at(i++);
            continue;
        }
        const Quoted piece = quotedAt(text, i);
        qsizetype after = piece.end;
        while (after < text.size() && isBlank(text.at(after))) ++after;
        if (piece.closed && after < text.size() && text.at(after) == u':' && isSecretName(piece.text)) {
            qsizetype value = after + 1;
            while (value < text.size() && isBlank(text.at(value))) ++value;
            out += QStringView(text).mid(i, value - i);
            const qsizetype end = valueEnd(text, value);
            if (end > value) {
                out += removed;
                changed = true;
            }
            i = end;
            continue;
        }
        const QString inner = strippedText(piece.text, level + 1);
        if (inner != piece.text) {
            out += quoted(inner);
            changed = true;
        } else {
            out += QStringView(text).mid(i, piece.end - i);
        }
        i = piece.end;
    }
    if (showsASecret(out)) return leftOutNote(text);
    if (!changed) return text;
    // What only a character JSON does not allow kept from reading whole may read whole now:
    // then its secrets go as in any JSON, names and all.
    if (looksLikeJson(out)) {
        if (std::optional<Json> value = JsonRead::tryParse(out.toUtf8())) {
            stripValue(*value, level);
            return JsonRead::dump(*value);
        }
    }
    return out;
}

QString strippedText(const QString& text, int level) {
    if (level >= textLevels) return loose::mayNameASecret(text) ? leftOutNote(text) : text;
    if (!looksLikeJson(text)) return redactLoosely(text, level);
    const QByteArray utf8 = text.toUtf8();
    if (const JsonRead::Shape shape = JsonRead::shapeOf(utf8); shape != JsonRead::Shape::Readable) return unreadableNote(utf8, shape);
    std::optional<Json> value = JsonRead::tryParse(utf8);
    if (!value) return redactLoosely(text, level);
    return stripValue(*value, level) ? JsonRead::dump(*value) : text;
}

bool eraseTokens(Json& object) {
    bool changed = false;
    for (auto it = object.begin(); it != object.end();) {
        if (sameName(it.key(), "Token")) {
            it = object.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

// A text value: stripped in place when anything in it was a secret. A custom data text that
// holds a JSON object loses its "Token" too.
bool stripText(Json& value, bool customData, int level) {
    const QString text = QString::fromStdString(value.get<std::string>());
    QString stripped;
    if (customData && looksLikeJson(text) && JsonRead::shapeOf(text.toUtf8()) == JsonRead::Shape::Readable) {
        if (std::optional<Json> inner = JsonRead::tryParse(text.toUtf8()); inner && inner->is_object()) {
            const bool tokens = eraseTokens(*inner);
            const bool secrets = stripValue(*inner, level + 1);
            if (!tokens && !secrets) return false;
            value = JsonRead::dump(*inner).toStdString();
            return true;
        }
    }
    stripped = strippedText(text, level + 1);
    if (stripped == text) return false;
    value = stripped.toStdString();
    return true;
}

bool stripValue(Json& value, int level) {
    bool changed = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (isSecretKey(it.key())) {
                it = value.erase(it);
                changed = true;
                continue;
            }
            Json& child = it.value();
            if (isCustomDataKey(it.key())) {
                if (child.is_object()) {
                    changed = eraseTokens(child) || changed;
                } else if (child.is_string()) {
                    changed = stripText(child, true, level) || changed;
                    ++it;
                    continue;
                }
            }
            changed = stripValue(child, level) || changed;
            ++it;
        }
    } else if (value.is_array()) {
        for (Json& item : value) changed = stripValue(item, level) || changed;
    } else if (value.is_string()) {
        changed = stripText(value, false, level);
    }
    return changed;
}

}  // namespace

namespace LogRedaction {

bool strip(Json& value) { return stripValue(value, 0); }

QString strip(const QString& text) { return strippedText(text, 0); }

}  // namespace LogRedaction
