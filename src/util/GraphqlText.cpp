/*
 * Turns values into GraphQL literal text and reads decimals back from text. Quoted text goes
 * through the one escaping routine, while numbers are formatted from their binary value. An absent
 * value is written as null, and text that does not parse as a decimal comes back as none.
 */
#include "util/GraphqlText.h"

#include "util/JsonRead.h"
#include "util/Utf8Text.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace GraphqlText {

QString escaped(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    // A lone surrogate half has no UTF-8 form: U+FFFD, as in every other document.
    for (const QChar c : Utf8Text::wellFormed(value)) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString string(const std::optional<QString>& value) {
    return QLatin1Char('"') + (value ? escaped(*value) : QStringLiteral("null")) + QLatin1Char('"');
}

QString real(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return QStringLiteral("null");
    // The JSON writer gives the shortest round-trip form and keeps the fraction part (12.0).
    return QString::fromStdString(Json(*value).dump());
}

QString integer(std::optional<qint64> value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}

std::optional<double> parseDecimal(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(trimmed, &ok);
    // A long enough run of digits passes the pattern and still exceeds a double's range.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace GraphqlText
