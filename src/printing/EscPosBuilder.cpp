#include "printing/EscPosBuilder.h"

#include "util/AppError.h"

#include <cmath>

namespace {
constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool isMark(const QByteArray& character) {
    if (character.size() < 2) return false;  // ASCII holds no marks
    const QList<uint> codes = QString::fromUtf8(character).toUcs4();
    if (codes.size() != 1) return false;
    const QChar::Category category = QChar::category(char32_t(codes.first()));
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// A column's bytes cut into the characters the paper shows, each taking one place: a byte
// each in an 8-bit encoding; in UTF-8 a whole character each, an accent that prints over the
// letter before it riding along with that letter.
QList<QByteArray> printedCharacters(const QByteArray& bytes, bool utf8) {
    QList<QByteArray> characters;
    characters.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = at + 1;
        if (utf8)
            while (end < bytes.size() && isUtf8Continuation(bytes.at(end))) ++end;
        const QByteArray character = bytes.mid(at, end - at);
        if (utf8 && !characters.isEmpty() && isMark(character))
            characters.last().append(character);
        else
            characters.append(character);
        at = end;
    }
    return characters;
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
        // An accent left on its own belongs to the letter before it, which is already printed.
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing)
            continue;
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
    const QString plain = plainMarks(text);
    if (m_encoding == EscPosEncoding::Utf8) return plain.toUtf8();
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

QByteArray EscPosBuilder::columnBytes(const EscPosColumn& column) const {
    if (const auto* bytes = std::get_if<QByteArray>(&column.content)) return *bytes;
    return encode(std::get<QString>(column.content));
}

void EscPosBuilder::row(const QList<EscPosColumn>& columns, bool wrap) {
    int sum = 0;
    for (const EscPosColumn& column : columns) {
        if (column.width < 1 || column.width > 12)
            throw AppError(QStringLiteral("A receipt column is %1 twelfths wide; it must be 1 to 12").arg(column.width));
        sum += column.width;
    }
    if (sum != 12) throw AppError(QStringLiteral("The receipt columns add up to %1 twelfths, not 12").arg(sum));

    struct Slot {
        int start;
        int capacity;
        QByteArray prefix;
        QList<QByteArray> rest;  // the characters still to print
    };
    QList<Slot> cells;
    int twelfth = 0;
    for (const EscPosColumn& column : columns) {
        const int start = columnStart(twelfth);
        twelfth += column.width;
        const int end = twelfth == 12 ? m_paper.dots - 1 : columnStart(twelfth);
        const bool utf8 = std::holds_alternative<QByteArray>(column.content) || m_encoding == EscPosEncoding::Utf8;
        cells.append({start, columnCapacity(start, end), column.prefix, printedCharacters(columnBytes(column), utf8)});
    }

    bool first = true;
    auto pending = [&] {
        for (const Slot& slot : cells)
            if (!slot.rest.isEmpty()) return true;
        return false;
    };
    while (first || pending()) {
        for (Slot& slot : cells) {
            position(slot.start);
            applyStyle(EscPosTextStyle::plain());
            if (!slot.rest.isEmpty() || first) m_bytes.append(slot.prefix);
            // The prefix is a command and takes no place on the paper.
            const qsizetype taken = wrap ? std::min<qsizetype>(std::max(1, slot.capacity), slot.rest.size()) : slot.rest.size();
            for (qsizetype i = 0; i < taken; ++i) m_bytes.append(slot.rest.at(i));
            slot.rest.remove(0, taken);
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
