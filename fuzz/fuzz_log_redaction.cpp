// The log redaction as a differential: a secret's value (the canary) is put under a secret's
// key, spelt and placed as the input says, into a text of the input's own, which may then be
// wrapped as a text within a JSON text a few times. Whatever else the text holds, the canary
// never shows in what goes out, read through every level of its escapes.
#include "FuzzSupport.h"
#include "core/LogRedaction.h"

#include <QString>

namespace {

const QString canary = QStringLiteral("CANARY");

// What a reader sees through every escape, level after level, letters folded to lower case.
// Written apart from the redaction's own reading, on purpose.
QString readThrough(QString text) {
    for (int pass = 0; pass < 64; ++pass) {
        QString out;
        out.reserve(text.size());
        bool changed = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != u'\\' || i + 1 >= text.size()) {
                out += text.at(i);
                continue;
            }
            changed = true;
            bool hex = i + 5 < text.size() && text.at(i + 1) == u'u';
            char16_t unit = 0;
            for (qsizetype k = i + 2; hex && k < i + 6; ++k) {
                const QChar c = text.at(k);
                const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - u'0'
                                  : (c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10
                                                                                   : -1;
                hex = digit >= 0;
                unit = char16_t(unit * 16 + digit);
            }
            if (hex) {
                out += QChar(unit);
                i += 5;
            } else {
                out += text.at(++i);
            }
        }
        text = out;
        if (!changed) break;
    }
    return text.toLower();
}

bool showsTheCanary(const QString& text) { return readThrough(text).contains(QLatin1String("canary")); }

// The bytes the choices are taken from, one after another; zero once they run out.
struct Choices {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0u; }
};

// Each letter of a name plain or as a \u escape, as the bits of the choices say.
QString spelt(const QString& name, Choices& choices) {
    QString out;
    unsigned bits = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i % 8 == 0) bits = choices.next();
        if (bits & (1u << (i % 8))) out += QStringLiteral("\\u%1").arg(name.at(i).unicode(), 4, 16, QLatin1Char('0'));
        else out += name.at(i);
    }
    return out;
}

QString jsonText(const QString& text) {
    return QString::fromStdString(Json(text.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    Choices choices{data, 8};
    const QString context = QString::fromUtf8(FuzzSupport::bytes(data + 8, size - 8));
    if (showsTheCanary(context)) return 0;

    static const char* const names[] = {"password", "Password", "PASSWORD", "access_token", "refresh_token", "kioskPassword"};
    static const char* const colons[] = {":", " : ", "\f:", ":\v", "\u00A0:", "\t:\n", "\\u003a", ":\u00A0", "\u2003:\u2028"};
    const unsigned kind = choices.next();
    const QString name = QString::fromUtf8(names[kind % std::size(names)]);
    const QString colon = QString::fromUtf8(colons[choices.next() % std::size(colons)]);
    const QString value = QLatin1Char('"') + spelt(canary, choices) + QLatin1Char('"');
    QString secret;
    switch ((kind / 8) % 5) {
    case 0: secret = QLatin1Char('"') + spelt(name, choices) + QLatin1Char('"') + colon + value; break;
    // A payment type's custom data: its "Token", wherever it stands in it.
    case 1: secret = QStringLiteral("{\"customData\":{\"Token\"%1%2}}").arg(colon, value); break;
    case 2: secret = QStringLiteral("{\"customData\":[{\"Id\":1},{\"Token\"%1%2}]}").arg(colon, value); break;
    case 3: secret = QStringLiteral("{\"custom_data\":{\"terminal\":{\"%1\"%2%3}}}").arg(spelt(QStringLiteral("Token"), choices), colon, value); break;
    default: secret = QStringLiteral("{\"customData\":%1}").arg(jsonText(QStringLiteral("{\"Token\":") + value + QLatin1Char('}'))); break;
    }
    const qsizetype at = context.isEmpty() ? 0 : qsizetype(choices.next() * 256u + choices.next()) % (context.size() + 1);
    QString text = context.left(at) + secret + context.mid(at);
    for (unsigned wraps = choices.next() % 4; wraps > 0; --wraps)
        text = (wraps % 2 ? QStringLiteral("{\"log\":%1}") : QStringLiteral("failed: %1 (retry)")).arg(jsonText(text));

    if (showsTheCanary(LogRedaction::strip(text))) FuzzSupport::broken("a secret's value never leaves in a text");
    Json event = Json::object();
    event["Response"] = text.toStdString();
    LogRedaction::strip(event);
    if (showsTheCanary(QString::fromStdString(event.dump(-1, ' ', false, Json::error_handler_t::replace))))
        FuzzSupport::broken("a secret's value never leaves in an event");
    return 0;
}
