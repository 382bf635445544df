#pragma once

#include "printing/EscPosCapabilityProfile.h"
#include "printing/EscPosColumn.h"
#include "printing/EscPosEncoding.h"
#include "printing/EscPosPaper.h"
#include "printing/EscPosTextStyle.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Builds the ESC/POS bytes of one printout. It never sends the initialise command or a code
// table selection: the printer's current code page applies. Style commands are written only
// where a line's style differs from the one before; a printout starts in the plain style.
class EscPosBuilder {
public:
    EscPosBuilder(EscPosCapabilityProfile profile, EscPosEncoding encoding, EscPosPaper paper = EscPosPaper::mm80());

    // One line of text in a style.
    void text(const QString& text, const EscPosTextStyle& style);
    // A full line of "-" in the plain style.
    void rule();
    // A row of columns whose widths (each 1..12) add up to 12, every column in the plain
    // style. Wrapped: a column's text beyond what fits continues on following rows in the
    // same column, cut only between grapheme clusters; what fits is counted as the printer
    // counts: in UTF-8 by the cells the characters take (two for a wide one, none for a mark),
    // in an 8-bit encoding by bytes; never by the bytes of a command. Not wrapped: every column is written whole on one row.
    void row(const QList<EscPosColumn>& columns, bool wrap = true);
    // ESC d n.
    void feed(int lines);
    // Five line feeds, then the full cut (GS V 48).
    void cut();

    const QByteArray& bytes() const { return m_bytes; }
    EscPosEncoding encoding() const { return m_encoding; }

    // The text as the printer gets it: cleaned of control characters (ReceiptText::printable),
    // typographic marks made plain, invisible characters left out, then encoded. In Latin-1 a character the encoding cannot hold becomes a close letter
    // (see latin1Letters); in UTF-8 a mark at the start gets a no-break space to print over,
    // and a lone surrogate half becomes U+FFFD.
    QByteArray encode(const QString& text) const;
    // Dot position of a column starting at twelfth `twelfth` of the line.
    int columnStart(int twelfth) const;
    // How many characters fit between two column starts (the right edge is the last dot).
    int columnCapacity(int startDot, int endDot) const;

    static QString plainMarks(const QString& text);
    // The text in characters Latin-1 holds: every other one becomes a close letter (the letter
    // under its accents, "E" for the euro sign, "-" for a dash, "oe" for the ligature), or "?"
    // where there is none; an accent with no letter under it becomes its spacing form, or "?".
    // A receipt never fails for its text.
    static QString latin1Letters(const QString& text);

private:
    void position(int dots);
    void applyStyle(const EscPosTextStyle& style);

    EscPosCapabilityProfile m_profile;
    EscPosEncoding m_encoding;
    EscPosPaper m_paper;
    EscPosTextStyle m_style;  // the style the printer is in
    QByteArray m_bytes;
};
