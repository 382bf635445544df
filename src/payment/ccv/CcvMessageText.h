#pragma once

#include <QByteArray>
#include <QString>

// The text of a terminal message's payload. A byte-order mark (or the 16- or 32-bit units of
// the '<' a document starts with) names the encoding, else the XML declaration does, else it
// is UTF-8. Read are the encodings a terminal writes: UTF-8, UTF-16 and UTF-32, US-ASCII,
// ISO-8859-n and windows-125n (by their standard tables, EightBitEncoding); any other is refused.
namespace CcvMessageText {

// The whole payload. Bytes that are not valid in the encoding (a byte its table leaves
// undefined included), an encoding the kiosk does not read, or a declaration the bytes
// contradict (UTF-16 declared ISO-8859-1), throw AppError.
QString decode(const QByteArray& payload);

// The start of a payload that may be cut or broken anywhere: its text up to the first byte
// that is not valid in its encoding (a character cut at the end included), as a reader that
// stops at the first error has read it. In an encoding the kiosk does not read, its leading
// printable ASCII bytes, up to one that could shift a stateful encoding ('+', ESC). For
// reading the start of a message that cannot be read whole.
QString decodeStart(const QByteArray& head);

// The encoding the declaration names, as written; empty without a declaration.
QString declaredEncoding(const QByteArray& payload);

}  // namespace CcvMessageText
