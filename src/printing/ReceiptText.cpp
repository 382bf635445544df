/*
 * Prepares text and amounts for the paper. printable, visible, baseForLeadingMark and fold return
 * changed copies and leave their argument alone, while containsArabic only inspects.
 * ReceiptLayout::checkArabic chains them: it cleans first, tests the visible part for Arabic, then
 * either gives a leading mark a base or folds.
 */
#include "printing/ReceiptText.h"

#include "printing/CharacterCells.h"
#include "util/AppError.h"

#include <QList>
#include <charconv>
#include <cmath>
#include <limits>

namespace ReceiptText {

QString printable(const QString& text) {
    QString out = text;
    // Replaces one unit by one blank, so the length and the positions of the other characters stay
    // the same.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) c = QLatin1Char(' ');
    }
    return out;
}

QString visible(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!CharacterCells::invisible(QChar::surrogateToUcs4(c, text.at(i + 1)))) out.append(c).append(text.at(i + 1));
            // Skips the low half, which was judged and copied together with its high half.
            ++i;
        } else if (!CharacterCells::invisible(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

QString baseForLeadingMark(const QString& text) {
    const QList<uint> codes = text.toUcs4();
    qsizetype at = 0;  // in UTF-16 units
    for (const uint code : codes) {
        if (!CharacterCells::invisible(code)) {
            if (!CharacterCells::combining(code)) return text;
            QString out = text;
            return out.insert(at, QChar(0x00A0));
        }
        // Insertion counts UTF-16 units, not code points, so a character beyond U+FFFF moves the
        // position by two. One direction mark before a combining mark puts the space at index 1.
        at += QChar::requiresSurrogates(code) ? 2 : 1;
    }
    return text;
}

QString fold(const QString& text) {
    // The two strings are matched by position: ğ is at index 2 of the first, and index 2 of the
    // second is g. An addition must go into both at the same place.
    static const QString from = QStringLiteral("\u00E7\u00C7\u011F\u011E\u0131\u0130\u00F6\u00D6\u015F\u015E\u00FC\u00DC");
    static const QString to = QStringLiteral("cCgGiIoOsSuU");
    QString out = text;
    for (QChar& c : out) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0) c = to.at(at);
    }
    return out;
}

bool containsArabic(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // The gap from U+FDD0 to U+FDEF is left out because those are Unicode noncharacters.
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF) ||
            (u >= 0xFB50 && u <= 0xFDCF) || (u >= 0xFDF0 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
            return true;
    }
    return false;
}

QString amount(double value) {
    // The records refuse a price beyond any amount (SaleAmount::inRange); a sum of them that is
    // no number at all cannot be printed.
    if (!std::isfinite(value)) throw AppError(QStringLiteral("An amount of the receipt is not a number that can be printed"));
    // Beyond 10^15 a double holds no cents to round to, and the rounding would change it.
    double cents = std::fabs(value) < 1e15 ? std::round(value * 100.0) / 100.0 : value;
    // Minus zero compares equal to zero, so this drops its sign: -0.001 rounds to -0.0 and prints
    // as "0.0".
    if (cents == 0.0) cents = 0.0;  // no "-0.0"
    // Room for the digits of any finite double written out in full.
    char buffer[std::numeric_limits<double>::max_exponent10 + 32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, cents, std::chars_format::fixed);
    if (result.ec != std::errc()) throw AppError(QStringLiteral("An amount of the receipt cannot be written"));
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    // to_chars writes a whole number without a point, so 10 becomes "10.0".
    if (!out.contains(QLatin1Char('.'))) out += QStringLiteral(".0");
    return out;
}

}  // namespace ReceiptText
