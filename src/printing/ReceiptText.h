#pragma once

#include <QByteArray>
#include <QString>

// The text conversions of the printouts.
namespace ReceiptText {

// The text as it may reach the paper: every C0 and C1 control character (tab, line breaks,
// ESC, GS, FS, DLE and the rest) and the line and paragraph separators become a blank, so a
// text can never carry a printer command or break its line. The builder passes every text and
// every column it is given through here, in either encoding.
QString printable(const QString& text);

// The text without the characters that print nothing (direction marks, joiners, U+FEFF and
// their like, see CharacterCells::invisible).
QString visible(const QString& text);

// A mark at the start of the text (invisible characters aside) has no letter to print over:
// a no-break space goes under it, as a mark shown on its own is written.
QString baseForLeadingMark(const QString& text);

// The Turkish letters ç Ç ğ Ğ ı İ ö Ö ş Ş ü Ü as c C g G i I o O s S u U; the rest unchanged.
QString fold(const QString& text);

// Whether the text holds a character of the Arabic script blocks.
bool containsArabic(const QString& text);

// An amount rounded to cents, written as the shortest decimal that reads back as that
// number, always with a decimal point: 12.5, 10.0, 3.3. One that is no number (infinite, NaN)
// throws AppError.
QString amount(double value);

}  // namespace ReceiptText
