/*
 * A recursive descent parser over one string and one position: document() reads the outer shape
 * and hands the arguments to objectBody() and value(), which call each other for nested objects
 * and lists. Each step moves the position past what it has read, and a mismatch throws from
 * fail(), so a call is returned only when the whole text was consumed. The selection set is the
 * exception: it is cut out as text by counting braces, not parsed.
 */
#include "GraphqlDocumentReader.h"

#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

class Reader {
public:
    explicit Reader(const QString& text) : s(text) {}

    GraphqlCall document() {
        GraphqlCall call;
        skip();
        // The brace is only looked at here; expect() below consumes it in both cases. After a
        // keyword it must follow directly, so an operation name or variables are refused.
        if (peek() == u'{') {
            call.operation = QStringLiteral("query");
        } else {
            call.operation = name();
            if (call.operation != QLatin1String("query") && call.operation != QLatin1String("mutation")) fail("operation");
        }
        expect(u'{');
        QString first = name();
        skip();
        // Whether the first name is an alias shows only at the colon: "total: sum" gives alias
        // "total" and field "sum", a plain "sum" gives just the field.
        if (peek() == u':') {
            ++i;
            call.alias = first;
            first = name();
        }
        call.field = first;
        skip();
        if (peek() == u'(') {
            ++i;
            call.arguments = objectBody(u')');
        }
        skip();
        if (peek() == u'{') {
            // Braces inside string literals count as well. At the end i stands one past the
            // closing brace: for "{ id }" starting at 10 it is 16, and the four characters from 11
            // trim to "id".
            const qsizetype start = i;
            int depth = 0;
            do {
                if (s.at(i) == u'{') ++depth;
                if (s.at(i) == u'}') --depth;
                ++i;
                if (i >= s.size() && depth > 0) fail("selection");
            } while (depth > 0);
            call.selection = s.mid(start + 1, i - start - 2).trimmed();
        }
        // A second root field fails here, and anything after the closing brace fails below.
        expect(u'}');
        skip();
        if (i != s.size()) fail("end of document");
        return call;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(QStringLiteral("Syntax error at %1: expected %2").arg(i).arg(QLatin1String(what)).toStdString());
    }
    // A null character stands for the end of the text. It matches no expected character, so
    // callers need no bounds check of their own.
    QChar peek() const { return i < s.size() ? s.at(i) : QChar(); }
    // Commas count as white space, as GraphQL has it, so they may be missing or repeated between
    // arguments and list items.
    void skip() {
        while (i < s.size() && (s.at(i).isSpace() || s.at(i) == u',')) ++i;
    }
    void expect(QChar c) {
        skip();
        if (peek() != c) fail(QString(c).toLatin1().constData());
        ++i;
    }
    QString name() {
        skip();
        const qsizetype start = i;
        while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == u'_')) ++i;
        if (i == start) fail("a name");
        return s.mid(start, i - start);
    }
    // Serves both the argument list and nested objects, which differ only in the closing
    // character; the opening one is already consumed. Keys keep the order of the document, and a
    // repeated key keeps its last value. A missing close ends in name() failing at the end of the
    // text.
    Json objectBody(QChar close) {
        Json out = Json::object();
        for (;;) {
            skip();
            if (peek() == close) {
                ++i;
                return out;
            }
            const QString key = name();
            expect(u':');
            out[key.toStdString()] = value();
        }
    }
    // Literals that JSON cannot tell apart are wrapped: 12.5 becomes {"float": "12.5"} with its
    // digits as written, and the bare word CARD becomes {"enum": "CARD"}, distinct from the string
    // "CARD".
    Json value() {
        skip();
        const QChar c = peek();
        if (c == u'"') return string();
        if (c == u'[') {
            ++i;
            Json list = Json::array();
            for (;;) {
                skip();
                if (peek() == u']') {
                    ++i;
                    return list;
                }
                list.push_back(value());
            }
        }
        if (c == u'{') {
            ++i;
            return objectBody(u'}');
        }
        if (c == u'-' || c.isDigit()) {
            const qsizetype start = i;
            while (i < s.size() && (s.at(i).isDigit() || QStringLiteral("-+.eE").contains(s.at(i)))) ++i;
            const QString number = s.mid(start, i - start);
            if (number.contains(u'.') || number.contains(u'e') || number.contains(u'E')) {
                // Tells a float literal apart from an integer, as a typed server does.
                return Json{{"float", number.toStdString()}};
            }
            return number.toLongLong();
        }
        const QString word = name();
        if (word == QLatin1String("true")) return true;
        if (word == QLatin1String("false")) return false;
        if (word == QLatin1String("null")) return nullptr;
        return Json{{"enum", word.toStdString()}};
    }
    // Entered with i on the opening quote; leaves it just past the closing one.
    Json string() {
        ++i;
        QString out;
        for (;;) {
            if (i >= s.size()) fail("end of string");
            const QChar c = s.at(i++);
            if (c == u'"') return out.toStdString();
            // A raw line break must have been escaped by the sender; a raw tab is let through.
            if (c.unicode() < 0x20 && c != u'\t') fail("no control character in a string");
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) fail("escape");
            const QChar e = s.at(i++);
            switch (e.unicode()) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                bool ok = false;
                // Each escape is one UTF-16 unit. Two that form a surrogate pair join in the
                // QString before it is converted to UTF-8 on return.
                const ushort code = s.mid(i, 4).toUShort(&ok, 16);
                if (!ok) fail("four hex digits");
                out += QChar(code);
                i += 4;
                break;
            }
            default: fail("a known escape");
            }
        }
    }

    // A reference, not a copy: the text must outlive the reader, which read() ensures by using it
    // within a single expression.
    const QString& s;
    qsizetype i = 0;
};

}  // namespace

GraphqlCall GraphqlDocumentReader::read(const QString& document) { return Reader(document).document(); }
