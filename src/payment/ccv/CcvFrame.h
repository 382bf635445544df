#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
// Bytes as a list of numbers for the logs: [0, 0, 1, 44, 60]. Longer runs show their first
// loggedBytes and their length, "[0, 0, 3, 232, ...] (1004 bytes)", so that a large frame costs
// no more to log than a small one.
constexpr qsizetype loggedBytes = 128;
QString byteList(QByteArrayView bytes);
QString byteList(QByteArrayView bytes, qsizetype totalLength);  // bytes: the start of a longer run

}  // namespace CcvFrame
