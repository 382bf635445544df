#pragma once

#include <QByteArray>
#include <QStringList>

// Turns printer bytes back into a readable layout, one entry a printed line, so that tests
// compare what the paper shows instead of hex:
//   "[C B 2x2] VelmoPOS"                 a text line: alignment L/C/R, B bold, size WxH
//   "[L] 0:2X | 92:Burger | 464:12.5"    a row: each column's dot position and text
//   "[L] 92:{ar}..."                      a column sent in Kanji mode (the Arabic prefix)
//   "feed 2", "lf", "cut"                 ESC d n, a bare line feed, GS V 48
//   "?? 1b 40"                            any command the builder must not send
namespace EscPosDecoder {

enum class Text { Latin1, Utf8 };

QStringList decode(const QByteArray& bytes, Text encoding);

}  // namespace EscPosDecoder
