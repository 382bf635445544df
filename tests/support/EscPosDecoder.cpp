/*
 * Walks the printer bytes once, keeping the state a printer keeps (alignment, bold, size, Kanji
 * mode) and gathering text into the columns of the line being built. A line feed turns those
 * columns into one entry, styled by the state at that moment rather than when the text came in.
 * Feeds, cuts and the end of the input first close a line that is still open, so its text comes
 * out before them.
 */
#include "EscPosDecoder.h"

#include <QList>

namespace EscPosDecoder {

namespace {
// A position of -1 marks text that no ESC $ placed.
struct Column {
    int position = -1;
    QByteArray bytes;
    bool kanji = false;
};

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }
}  // namespace

QStringList decode(const QByteArray& bytes, Text encoding) {
    QStringList out;
    char align = 'L';
    bool bold = false;
    int width = 1, height = 1;
    bool kanji = false;
    QList<Column> line;

    auto text = [&](const Column& c) {
        if (c.kanji) return QStringLiteral("{ar}") + QString::fromUtf8(c.bytes);
        return encoding == Text::Utf8 ? QString::fromUtf8(c.bytes) : QString::fromLatin1(c.bytes);
    };
    auto style = [&] {
        QString s = QStringLiteral("[") + QLatin1Char(align);
        if (bold) s += QStringLiteral(" B");
        if (width != 1 || height != 1) s += QStringLiteral(" %1x%2").arg(width).arg(height);
        return s + QLatin1Char(']');
    };
    // Only a single column placed at dot 0 prints without its position. Text without an ESC $
    // before it shows as "-1:text", and a line with no column at all is a bare "lf".
    auto endLine = [&] {
        if (line.isEmpty()) {
            out << QStringLiteral("lf");
        } else if (line.size() == 1 && line.first().position == 0) {
            out << (style() + QLatin1Char(' ') + text(line.first()));
        } else {
            QStringList parts;
            for (const Column& c : line) parts << QStringLiteral("%1:%2").arg(c.position).arg(text(c));
            out << (style() + QLatin1Char(' ') + parts.join(QStringLiteral(" | ")));
        }
        line.clear();
    };
    auto current = [&]() -> Column& {
        if (line.isEmpty()) line.append(Column{});
        return line.last();
    };

    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        auto arg = [&](qsizetype k) { return i + k < n ? static_cast<unsigned char>(bytes.at(i + k)) : 0; };
        if (b == 0x0A) {
            endLine();
        } else if (b == 0x1B && arg(1) == '$' && i + 3 < n) {
            // The position comes low byte first: D0 01 is 208 + 256 = 464.
            line.append(Column{arg(2) | (arg(3) << 8), {}, false});
            i += 3;
        } else if (b == 0x1B && arg(1) == 'a' && i + 2 < n) {
            align = arg(2) == 48 ? 'L' : arg(2) == 49 ? 'C' : arg(2) == 50 ? 'R' : '?';
            i += 2;
        } else if (b == 0x1B && arg(1) == 'E' && i + 2 < n) {
            bold = arg(2) != 0;
            i += 2;
        } else if (b == 0x1B && arg(1) == 'd' && i + 2 < n) {
            if (!line.isEmpty()) endLine();
            out << QStringLiteral("feed %1").arg(arg(2));
            i += 2;
        } else if (b == 0x1D && arg(1) == '!' && i + 2 < n) {
            // The high half of the byte holds the width less one, the low half the height less
            // one: 0x11 gives 2x2, 0x00 gives 1x1.
            width = (arg(2) >> 4) + 1;
            height = (arg(2) & 0x0F) + 1;
            i += 2;
        } else if (b == 0x1D && arg(1) == 'V' && i + 2 < n) {
            if (!line.isEmpty()) endLine();
            out << (arg(2) == 48 ? QStringLiteral("cut") : QStringLiteral("cut %1").arg(arg(2)));
            i += 2;
        } else if (b == 0x1C && arg(1) == '.') {
            kanji = false;
            i += 1;
        } else if (b == 0x1C && arg(1) == '&') {
            kanji = true;
            // Marks the column already open, or opens one. The mark stays with that column even
            // after FS . ends the mode.
            current().kanji = true;
            i += 1;
        } else if (b == 0x1C && arg(1) == 'C' && i + 2 < n) {
            i += 2;  // the Kanji code system; only meaningful with FS &
        } else if (b < 0x20 || b == 0x7F) {
            // Unknown command: show it with what follows up to the next line feed.
            qsizetype end = bytes.indexOf('\n', i);
            // At most four bytes are shown. Stopping at end - 1 lets the loop meet the line feed
            // itself and close the line as usual.
            if (end < 0) end = n;
            out << (QStringLiteral("?? ") + hex(bytes.mid(i, std::min<qsizetype>(end - i, 4))));
            i = end - 1;
        } else {
            Column& c = current();
            if (kanji) c.kanji = true;
            c.bytes.append(static_cast<char>(b));
        }
    }
    if (!line.isEmpty()) endLine();
    return out;
}

}  // namespace EscPosDecoder
