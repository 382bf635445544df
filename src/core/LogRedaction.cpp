#include "core/LogRedaction.h"

#include <QStringView>
#include <vector>

namespace {

// Texts within texts are read this many levels deep; a deeper one that may name a secret is
// left out. Each level reads no more than the one above it, so the whole stays linear.
constexpr int textLevels = 8;

// A key as a reader takes it: without case, blanks and invisible characters ("Pass word",
// "password\u200B" and "PASSWORD" are all "password").
QString plainName(const QString& name) {
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name)
        if (!c.isSpace() && c.category() != QChar::Other_Format) plain += c.toLower();
    return plain;
}

bool isSecretKey(const std::string& key) {
    const QString name = plainName(QString::fromStdString(key));
    for (const char* secret : {"password", "access_token", "refresh_token", "kioskpassword"})
        if (name == QLatin1String(secret)) return true;
    return false;
}

// Within a payment type's custom data its "Token" is a secret too, at any depth.
bool isTokenKey(const std::string& key) { return plainName(QString::fromStdString(key)) == QLatin1String("token"); }

bool isCustomDataKey(const std::string& key) {
    const QString name = plainName(QString::fromStdString(key));
    return name == QLatin1String("customdata") || name == QLatin1String("custom_data");
}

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

QString cutNote(qsizetype characters) {
    return QStringLiteral("(the rest, %1 characters that name a secret, left out)").arg(characters);
}

bool stripValue(Json& value, int level);
bool stripCustomData(Json& value, int level);

// Text that is not whole JSON (cut short, with bytes before or after it, or words around it)
// is read as a run of JSON pieces: every quoted name followed by ":" whose name holds
// "password" or "token" gets its value replaced, and a quoted text is stripped in turn as a
// text of its own. The result is then read again as a person might read it (below); from the
// first place where a secret's name still stands before a value that was not replaced, the
// text is left out.
namespace loose {

const QString removedWord = QStringLiteral("(removed)");
const QString removed = QLatin1Char('"') + removedWord + QLatin1Char('"');

bool isSecretName(const QString& name) {
    const QString plain = plainName(name);
    return plain.contains(QLatin1String("password")) || plain.contains(QLatin1String("token"));
}

// Whether the text may name a secret at all (also spelt with \u escapes).
bool mayNameASecret(const QString& text) {
    if (text.contains(QLatin1String("\\u"))) return true;
    for (const char* part : {"password", "token"})
        if (text.contains(QLatin1String(part), Qt::CaseInsensitive)) return true;
    return false;
}

// Blanks as any reader skips them beside a colon: form feeds, vertical tabs and no-break
// spaces too.
bool isBlank(QChar c) { return c.isSpace(); }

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

// The code unit of the four hex digits at `at`, or -1.
int hexUnitAt(QStringView text, qsizetype at) {
    if (at + 4 > text.size()) return -1;
    int code = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = hexValue(text.at(i));
        if (digit < 0) return -1;
        code = code * 16 + digit;
    }
    return code;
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
            const int code = hexUnitAt(text, i + 1);
            if (code >= 0) i += 4;
            q.text += code >= 0 ? QChar(char16_t(code)) : QChar(u'?');
            break;
        }
        default: q.text += e;  // \" \\ \/, and anything else as itself
        }
    }
    return q;
}

// Where the value that starts at `from` ends: a quoted text (also one whose quotes are escaped
// for a text within a text), an object or a list (at its closing bracket, or the text's end),
// or a bare word.
qsizetype valueEnd(const QString& text, qsizetype from) {
    if (from >= text.size()) return from;
    const QChar first = text.at(from);
    if (first == u'"') return quotedAt(text, from).end;
    if (first == u'\\') {
        qsizetype run = 0;
        while (from + run < text.size() && text.at(from + run) == u'\\') ++run;
        if (from + run < text.size() && text.at(from + run) == u'"') {
            // Closed by a quote behind exactly as many backslashes.
            qsizetype backslashes = 0;
            for (qsizetype i = from + run + 1; i < text.size(); ++i) {
                if (text.at(i) == u'\\') {
                    ++backslashes;
                    continue;
                }
                if (text.at(i) == u'"' && backslashes == run) return i + 1;
                backslashes = 0;
            }
            return text.size();
        }
    }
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

// The text as a reader sees it through its escapes, each character with the place in the
// text it comes from. Every pass reads one level of escapes; a text within a text within a
// text takes three.
struct View {
    QString text;
    std::vector<qsizetype> from;
};

View unescaped(const View& view, bool& changed) {
    View out;
    out.text.reserve(view.text.size());
    out.from.reserve(view.from.size());
    changed = false;
    const QString& t = view.text;
    for (qsizetype i = 0; i < t.size();) {
        if (t.at(i) != u'\\' || i + 1 == t.size()) {
            out.text += t.at(i);
            out.from.push_back(view.from[std::size_t(i)]);
            ++i;
            continue;
        }
        changed = true;
        const QChar e = t.at(i + 1);
        QChar read = e;
        qsizetype length = 2;
        switch (e.unicode()) {
        case 'n': read = u'\n'; break;
        case 't': read = u'\t'; break;
        case 'r': read = u'\r'; break;
        case 'b': read = u'\b'; break;
        case 'f': read = u'\f'; break;
        case 'u':
            if (const int code = hexUnitAt(t, i + 2); code >= 0) {
                read = QChar(char16_t(code));
                length = 6;
            }
            break;
        default: break;
        }
        out.text += read;
        out.from.push_back(view.from[std::size_t(i)]);
        i += length;
    }
    return out;
}

// What a reader passes over between a name and its colon, and between the colon and the value.
bool isFiller(QChar c) { return c == u'"' || c == u'\'' || c == u'\\' || c.isSpace() || c.category() == QChar::Other_Format; }

// Where in the text the first secret's name stands as a key (followed by a colon, through any
// quotes, backslashes and blanks) before a value that is not the removed mark; -1 when none
// does. The text is read through every level of its escapes; one that still holds escapes
// beyond the levels read cannot be vouched for from its first such escape on.
qsizetype firstSecretShown(const QString& text) {
    View view{text, {}};
    view.from.resize(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) view.from[std::size_t(i)] = i;
    qsizetype first = -1;
    const auto note = [&first](qsizetype at) {
        if (first < 0 || at < first) first = at;
    };
    for (int pass = 0; pass <= textLevels + 1; ++pass) {
        const QString& t = view.text;
        for (const char* secret : {"password", "token"}) {
            const QLatin1String name(secret);
            for (qsizetype at = t.indexOf(name, 0, Qt::CaseInsensitive); at >= 0; at = t.indexOf(name, at + 1, Qt::CaseInsensitive)) {
                qsizetype i = at + name.size();
                while (i < t.size() && isFiller(t.at(i))) ++i;
                if (i >= t.size() || (t.at(i) != u':' && t.at(i) != QChar(0xFF1A))) continue;
                ++i;
                while (i < t.size() && isFiller(t.at(i))) ++i;
                // Nothing after the colon shows nothing; the removed mark shows what was there.
                if (i >= t.size() || QStringView(t).mid(i).startsWith(removedWord)) continue;
                note(view.from[std::size_t(at)]);
            }
        }
        bool changed = false;
        View next = unescaped(view, changed);
        if (!changed) return first;
        view = std::move(next);
    }
    // Escapes deeper than any text the kiosk logs: what follows the first of them is unread.
    for (qsizetype i = 0; i + 1 < view.text.size(); ++i)
        if (view.text.at(i) == u'\\' && view.text.at(i + 1) == u'u') {
            note(view.from[std::size_t(i)]);
            break;
        }
    return first;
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
    // Read again as a person would: shifted quotes, a name spelt with escapes the pieces did
    // not line up with. From where a secret still shows, nothing goes out.
    if (const qsizetype shown = firstSecretShown(out); shown >= 0) return out.left(shown) + cutNote(out.size() - shown);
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

// A text value: stripped in place when anything in it was a secret. Within custom data, a
// text that holds JSON loses its "Token" too, wherever it stands.
bool stripText(Json& value, bool customData, int level) {
    const QString text = QString::fromStdString(value.get<std::string>());
    if (customData && level + 1 < textLevels && looksLikeJson(text) && JsonRead::shapeOf(text.toUtf8()) == JsonRead::Shape::Readable) {
        if (std::optional<Json> inner = JsonRead::tryParse(text.toUtf8())) {
            if (!stripCustomData(*inner, level + 1)) return false;
            value = JsonRead::dump(*inner).toStdString();
            return true;
        }
    }
    const QString stripped = strippedText(text, level + 1);
    if (stripped == text) return false;
    value = stripped.toStdString();
    return true;
}

// A payment type's custom data: its "Token" goes wherever it stands (nested objects, lists,
// texts holding JSON), with every other secret.
bool stripCustomData(Json& value, int level) {
    bool changed = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (isSecretKey(it.key()) || isTokenKey(it.key())) {
                it = value.erase(it);
                changed = true;
                continue;
            }
            changed = stripCustomData(it.value(), level) || changed;
            ++it;
        }
    } else if (value.is_array()) {
        for (Json& item : value) changed = stripCustomData(item, level) || changed;
    } else if (value.is_string()) {
        changed = stripText(value, true, level);
    }
    return changed;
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
            changed = (isCustomDataKey(it.key()) ? stripCustomData(child, level) : stripValue(child, level)) || changed;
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
