/*
 * Packs documents into length-prefixed frames for the terminal and reads such frames back. encode
 * writes the prefix that declaredLength reads, and calculateLength relies on that reading;
 * byteList turns bytes into text for the logs.
 */
#include "payment/ccv/CcvFrame.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "util/AppError.h"
#include "core/Detached.h"

#include <QtEndian>
#include <algorithm>

namespace CcvFrame {

QByteArray encode(const QString& document) {
    // The prefix counts bytes, not characters, so the size is taken after the conversion to UTF-8,
    // where é counts as two.
    const QByteArray payload = document.toUtf8();
    QByteArray frame(prefixSize, '\0');
    qToBigEndian<qint32>(static_cast<qint32>(payload.size()), frame.data());
    return frame + payload;
}

qint32 declaredLength(const QByteArray& frame) {
    if (frame.size() < prefixSize)
        throw AppError(QStringLiteral("A frame of %1 bytes is shorter than its 4-byte length prefix").arg(frame.size()));
    return qFromBigEndian<qint32>(frame.constData());
}

bool calculateLength(const QByteArray& frame) {
    // Widened before adding, as a length near the qint32 limit would overflow. The prefix 0, 0, 1,
    // 44 gives 256 + 44 + 4 = 304.
    const qint64 expected = qint64(declaredLength(frame)) + prefixSize;
    LogModel event;
    event.stage = QStringLiteral("CCV Length Equality");
    event.description = QStringLiteral("Expected: %1 - Current: %2").arg(expected).arg(frame.size());
    detached(GVariables::logService().sendLog(event), event.stage);
    return frame.size() == expected;
}

// A frame of fewer than four bytes gives an empty payload here, not an error.
QByteArray payloadOf(const QByteArray& frame) { return frame.mid(prefixSize); }

QString byteList(QByteArrayView bytes) { return byteList(bytes, bytes.size()); }

QString byteList(QByteArrayView bytes, qsizetype totalLength) {
    const qsizetype shown = std::min({bytes.size(), totalLength, loggedBytes});
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < shown; ++i) {
        if (i) out += QStringLiteral(", ");
        // Goes through quint8 because char may be signed: the byte 0xFF reads 255, not -1.
        out += QString::number(static_cast<quint8>(bytes.at(i)));
    }
    if (shown == totalLength) return out + QLatin1Char(']');
    return out + (shown ? QStringLiteral(", ") : QString()) + QStringLiteral("...] (%1 bytes)").arg(totalLength);
}

}  // namespace CcvFrame
