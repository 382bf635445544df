#pragma once

#include <QByteArray>
#include <QString>

// The text of a terminal message's payload. The XML declaration names the encoding (UTF-8,
// ISO-8859-1 or any other the platform can decode); a byte-order mark names it too, and a
// message without either is UTF-8.
namespace CcvMessageText {

// The whole payload. Bytes that are not valid in the encoding, or an encoding the kiosk
// cannot decode, throw AppError.
QString decode(const QByteArray& payload);

// The first bytes of a payload, which may end inside a character: as much as decodes, or the
// bytes one character each when they do not. For reading the start of a message that cannot
// be read whole.
QString decodeStart(const QByteArray& head);

// The encoding the declaration names, as written; empty without a declaration.
QString declaredEncoding(const QByteArray& payload);

}  // namespace CcvMessageText
