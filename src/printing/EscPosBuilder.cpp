#include "printing/EscPosBuilder.h"

#include "printing/CharacterCells.h"
#include "printing/GraphemeClusters.h"
#include "printing/ReceiptText.h"
#include "util/AppError.h"
#include "util/Utf8Text.h"

#include <cmath>
#include <functional>

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

// What one place on the paper holds: a character as a reader sees it (a grapheme cluster: a
// letter with its marks, a flag, an emoji with its skin tone) and the cells it takes.
struct Printed {
    QByteArray bytes;
    int cells = 1;
};

// The cells a run of characters takes: each as CharacterCells counts it, a mark none.
int cellsOf(QStringView characters) {
    int cells = 0;
    for (const char32_t code : characters.toUcs4()) cells += CharacterCells::of(code);
    return cells;
}

// A column's bytes cut into what the paper shows: in an 8-bit encoding a byte each, one cell
// (the printer counts bytes); in UTF-8 a grapheme cluster each, so a row never ends inside
// one.
QList<Printed> printedCharacters(const QByteArray& bytes, bool utf8) {
    QList<Printed> characters;
    if (!utf8) {
        characters.reserve(bytes.size());
        for (const char byte : bytes) characters.append({QByteArray(1, byte), 1});
        return characters;
    }
    // Bytes handed over encoded are cleaned as every text is (a no-op for those encoded here).
    const QString text = ReceiptText::printable(QString::fromUtf8(bytes));
    qsizetype from = 0;
    for (const qsizetype end : GraphemeClusters::ends(text)) {
        const QStringView cluster = QStringView(text).mid(from, end - from);
        characters.append({cluster.toUtf8(), cellsOf(cluster)});
        from = end;
    }
    return characters;
}

// The spacing forms Latin-1 (or ASCII) has of the accents, for an accent with no letter under it.
QChar spacingAccent(char32_t mark) {
    switch (mark) {
    case 0x0300: return QLatin1Char('`');
    case 0x0301: return QChar(0x00B4);
    case 0x0302: return QLatin1Char('^');
    case 0x0303: return QLatin1Char('~');
    case 0x0304: return QChar(0x00AF);
    case 0x0308: return QChar(0x00A8);
    case 0x0327: return QChar(0x00B8);
    case 0x0332: return QLatin1Char('_');
    default: return QLatin1Char('?');
    }
}
}  // namespace

EscPosBuilder::EscPosBuilder(EscPosCapabilityProfile profile, EscPosEncoding encoding, EscPosPaper paper)
    : m_profile(std::move(profile)), m_encoding(encoding), m_paper(paper) {}

QString EscPosBuilder::plainMarks(const QString& text) {
    QString out = text;
    out.replace(QChar(0x2019), QLatin1Char('\''));  // ’
    out.replace(QChar(0x00B4), QLatin1Char('\''));  // ´
    out.replace(QChar(0x00BB), QLatin1Char('"'));   // »
    out.replace(QChar(0x2022), QLatin1Char('.'));   // •
    return out;
}

QString EscPosBuilder::latin1Letters(const QString& text) {
    // Composed first: a letter written with a separate accent that Latin-1 holds whole stays whole.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    qsizetype ownAccent = -1;  // where the last accent printed on its own stands
    for (const char32_t code : composed.toUcs4()) {
        if (code <= 0xFF) {
            out += QChar(static_cast<char16_t>(code));
            continue;
        }
        // Letters and signs that no decomposition brings into Latin-1.
        switch (code) {
        case 0x0131: out += QLatin1Char('i'); continue;  // dotless i
        case 0x0141: out += QLatin1Char('L'); continue;  // L with stroke
        case 0x0142: out += QLatin1Char('l'); continue;
        case 0x0110: out += QLatin1Char('D'); continue;  // D with stroke
        case 0x0111: out += QLatin1Char('d'); continue;
        case 0x0126: out += QLatin1Char('H'); continue;  // H with stroke
        case 0x0127: out += QLatin1Char('h'); continue;
        case 0x0166: out += QLatin1Char('T'); continue;  // T with stroke
        case 0x0167: out += QLatin1Char('t'); continue;
        case 0x0152: out += QStringLiteral("OE"); continue;
        case 0x0153: out += QStringLiteral("oe"); continue;
        case 0x20AC: out += QLatin1Char('E'); continue;  // euro sign
        case 0x2018: case 0x201A: case 0x2032: out += QLatin1Char('\''); continue;
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: out += QLatin1Char('"'); continue;
        case 0x2039: out += QLatin1Char('<'); continue;
        case 0x203A: out += QLatin1Char('>'); continue;
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            out += QLatin1Char('-');
            continue;
        default: break;
        }
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing) {
            // An accent on a letter that Latin-1 lacks goes with the letter, printed already. One
            // with no letter under it (the start of a name, after a blank or another such accent)
            // prints on its own.
            if (out.isEmpty() || out.back() == QLatin1Char(' ') || out.back() == QChar(0x00A0) || out.size() - 1 == ownAccent) {
                out += spacingAccent(code);
                ownAccent = out.size() - 1;
            }
            continue;
        }
        // The letter under its accents, or the compatibility form (ligatures, "…", "™").
        QString close;
        for (const QChar part : QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD)) {
            if (part.unicode() > 0xFF || part.isMark()) continue;
            close += part;
        }
        out += close.isEmpty() ? QStringLiteral("?") : close;
    }
    return out;
}

QByteArray EscPosBuilder::encode(const QString& text) const {
    const QString plain = ReceiptText::visible(plainMarks(ReceiptText::printable(text)));
    if (m_encoding == EscPosEncoding::Utf8) return Utf8Text::bytes(ReceiptText::baseForLeadingMark(plain));
    return latin1Letters(plain).toLatin1();
}

int EscPosBuilder::columnStart(int twelfth) const {
    if (twelfth == 0) return 0;
    return static_cast<int>(std::lround(twelfth * static_cast<double>(m_paper.dots) / 12.0 - 1.0));
}

int EscPosBuilder::columnCapacity(int startDot, int endDot) const {
    return static_cast<int>(std::floor((endDot - 5 - startDot) / m_paper.dotsPerCharacter()));
}

void EscPosBuilder::position(int dots) {
    m_bytes.append(ESC).append('$');
    m_bytes.append(static_cast<char>(dots & 0xFF)).append(static_cast<char>((dots >> 8) & 0xFF));
}

void EscPosBuilder::applyStyle(const EscPosTextStyle& style) {
    if (style.align != m_style.align) {
        const char n = style.align == EscPosTextStyle::Align::Left ? 48
                       : style.align == EscPosTextStyle::Align::Centre ? 49
                                                                       : 50;
        m_bytes.append(ESC).append('a').append(n);
    }
    if (style.bold != m_style.bold) m_bytes.append(ESC).append('E').append(style.bold ? char(1) : char(0));
    if (style.sizeByte() != m_style.sizeByte()) m_bytes.append(GS).append('!').append(static_cast<char>(style.sizeByte()));
    m_style = style;
    if (m_profile.kanji) m_bytes.append(FS).append('.');
}

void EscPosBuilder::text(const QString& text, const EscPosTextStyle& style) {
    const QByteArray encoded = encode(text);
    position(0);
    applyStyle(style);
    m_bytes.append(encoded).append(LF);
}

void EscPosBuilder::rule() { text(QString(m_paper.columns, QLatin1Char('-')), EscPosTextStyle::plain()); }

void EscPosBuilder::row(const QList<EscPosColumn>& columns, bool wrap) {
    int sum = 0;
    for (const EscPosColumn& column : columns) {
        if (column.width < 1 || column.width > 12)
            throw AppError(QStringLiteral("A receipt column is %1 twelfths wide; it must be 1 to 12").arg(column.width));
        sum += column.width;
    }
    if (sum != 12) throw AppError(QStringLiteral("The receipt columns add up to %1 twelfths, not 12").arg(sum));

    // Each column as the places it takes, in reading order, and the bytes of a run of them.
    struct Slot {
        int start;
        int capacity;
        QByteArray prefix;
        QList<int> cells;
        std::function<QByteArray(qsizetype from, qsizetype to)> bytes;
        qsizetype next = 0;  // the first place still to print
    };
    QList<Slot> cells;
    int twelfth = 0;
    for (const EscPosColumn& column : columns) {
        const int start = columnStart(twelfth);
        twelfth += column.width;
        const int end = twelfth == 12 ? m_paper.dots - 1 : columnStart(twelfth);
        Slot slot{start, std::max(1, columnCapacity(start, end)), column.prefix, {}, {}};
        if (const auto* paragraph = std::get_if<BidiParagraph>(&column.content)) {
            // Places are cut in reading order, a grapheme cluster each; each row is laid out by itself.
            const std::vector<char32_t>& characters = paragraph->characters();
            const QString reading = QString::fromUcs4(characters.data(), qsizetype(characters.size()));
            QList<qsizetype> firsts{0};  // in characters
            qsizetype from = 0;
            qsizetype character = 0;
            for (const qsizetype end : GraphemeClusters::ends(reading)) {
                const QStringView cluster = QStringView(reading).mid(from, end - from);
                slot.cells.append(cellsOf(cluster));
                character += cluster.toUcs4().size();
                firsts.append(character);
                from = end;
            }
            slot.bytes = [paragraph, firsts](qsizetype from, qsizetype to) {
                return ReceiptText::printable(paragraph->visualLine(firsts.at(from), firsts.at(to) - firsts.at(from))).toUtf8();
            };
        } else {
            const bool preEncoded = std::holds_alternative<QByteArray>(column.content);
            const QList<Printed> printed =
                printedCharacters(preEncoded ? std::get<QByteArray>(column.content) : encode(std::get<QString>(column.content)),
                                  preEncoded || m_encoding == EscPosEncoding::Utf8);
            for (const Printed& place : printed) slot.cells.append(place.cells);
            slot.bytes = [printed](qsizetype from, qsizetype to) {
                QByteArray out;
                for (qsizetype i = from; i < to; ++i) out.append(printed.at(i).bytes);
                return out;
            };
        }
        cells.append(std::move(slot));
    }

    bool first = true;
    auto pending = [&] {
        for (const Slot& slot : cells)
            if (slot.next < slot.cells.size()) return true;
        return false;
    };
    while (first || pending()) {
        for (Slot& slot : cells) {
            position(slot.start);
            applyStyle(EscPosTextStyle::plain());
            const bool more = slot.next < slot.cells.size();
            // The prefix is a command and takes no place on the paper.
            if (more || first) m_bytes.append(slot.prefix);
            qsizetype end = slot.next;
            int used = 0;
            // What fits in the column's cells; a row always takes at least one character.
            while (end < slot.cells.size() && (!wrap || used == 0 || used + slot.cells.at(end) <= slot.capacity))
                used += slot.cells.at(end++);
            if (end > slot.next) m_bytes.append(slot.bytes(slot.next, end));
            slot.next = end;
        }
        m_bytes.append(LF);
        first = false;
    }
}

void EscPosBuilder::feed(int lines) { m_bytes.append(ESC).append('d').append(static_cast<char>(lines)); }

void EscPosBuilder::cut() {
    m_bytes.append(QByteArray(5, LF));
    m_bytes.append(GS).append('V').append(char(48));
}
