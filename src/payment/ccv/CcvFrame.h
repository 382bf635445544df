#pragma once

#include <QByteArray>
#include <QString>

// One message on the terminal's wire: a 4-byte big-endian signed payload length, then the
// payload (the XML document as UTF-8). No other header, trailer or checksum.
namespace CcvFrame {

constexpr int prefixSize = 4;

QByteArray encode(const QString& document);
// The length the prefix announces; throws AppError when fewer than four bytes are given.
qint32 declaredLength(const QByteArray& frame);
// Whether the frame is exactly as long as its prefix says. Logs the comparison (not awaited).
bool calculateLength(const QByteArray& frame);
QByteArray payloadOf(const QByteArray& frame);
// Bytes as a list of numbers for the logs: [0, 0, 1, 44, 60].
QString byteList(const QByteArray& bytes);

}  // namespace CcvFrame
