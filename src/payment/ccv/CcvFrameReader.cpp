/*
 * Cuts a stream of bytes into frames by their length prefix, however the reads divide it. While a
 * frame over the limit is being skipped, append first counts off that frame's bytes; then it takes
 * whole frames from m_buffer and leaves an unfinished one there for the next call. Between calls
 * m_buffer therefore holds the start of a frame or, while m_skipRemaining is above zero, the kept
 * head of a skipped one.
 */
#include "payment/ccv/CcvFrameReader.h"

#include "core/KioskConfig.h"
#include "payment/ccv/CcvFrame.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

CcvFrameReader::CcvFrameReader() : m_maxPayload(configuredMaxPayload()) {}

qint32 CcvFrameReader::configuredMaxPayload() {
    const int value = KioskConfig::integer(KioskSetting::CcvMaxMessageBytes);
    return value > 0 ? value : defaultMaxPayload;
}

qsizetype CcvFrameReader::keptHead() const { return std::max<qsizetype>(headSize, qsizetype(m_maxPayload) + CcvFrame::prefixSize); }

void CcvFrameReader::clear() {
    m_buffer.clear();
    m_skipTotal = 0;
    m_skipRemaining = 0;
}

void CcvFrameReader::startSkipping(qint64 total, QByteArray head, qint64 remaining) {
    m_buffer = std::move(head);
    m_skipTotal = total;
    m_skipRemaining = remaining;
}

CcvFrameReader::Result CcvFrameReader::append(const QByteArray& chunk) {
    Result result;
    qsizetype at = 0;
    // With a limit of 5000, keptHead is 5004. If 3004 bytes of a 10000-byte message have come,
    // prefix included, 7000 are still due: a next chunk of 8000 adds 2000 to the head, ends the
    // skip and leaves its last 1000 bytes for the loop below.
    if (m_skipRemaining > 0) {
        const qsizetype take = qsizetype(std::min<qint64>(m_skipRemaining, chunk.size()));
        const qsizetype keep = std::min(take, keptHead() - m_buffer.size());
        if (keep > 0) m_buffer += chunk.left(keep);
        m_skipRemaining -= take;
        at = take;
        if (m_skipRemaining > 0) return result;
        // m_buffer must be emptied here, or the rest of the chunk would join the old head instead
        // of starting a new frame. The position is 0 because this call has not yet taken any
        // frame.
        result.refused.append({m_skipTotal - CcvFrame::prefixSize, std::exchange(m_buffer, {}), 0});
        m_skipTotal = 0;
    }
    m_buffer += QByteArrayView(chunk).sliced(at);

    // Frames are taken off by position and the buffer is shortened once at the end, so that a
    // read holding many frames costs no more than its size.
    qsizetype pos = 0;
    while (m_buffer.size() - pos >= CcvFrame::prefixSize) {
        const qint32 length = qFromBigEndian<qint32>(m_buffer.constData() + pos);
        const qsizetype available = m_buffer.size() - pos;
        if (length < 0) {
            // The stream cannot be resynchronised inside these bytes; drop them so that the
            // next read starts a fresh frame.
            result.error = QStringLiteral("Frame length %1 cannot be; %2 bytes dropped").arg(length).arg(available);
            pos = m_buffer.size();
            break;
        }
        const qint64 total = qint64(length) + CcvFrame::prefixSize;
        if (length > m_maxPayload) {
            result.error = QStringLiteral("A message of %1 bytes is larger than the limit of %2 bytes; it is skipped").arg(length).arg(m_maxPayload);
            if (available >= total) {
                result.refused.append({length, m_buffer.mid(pos, qsizetype(std::min<qint64>(total, keptHead()))), result.frames.size()});
                pos += qsizetype(total);
                continue;
            }
            QByteArray head = m_buffer.mid(pos, std::min(available, keptHead()));
            // This replaces m_buffer with the head alone, so the method must return before the
            // removal at the end, where pos still refers to the old buffer.
            startSkipping(total, std::move(head), total - available);
            return result;
        }
        if (available < total) break;
        result.frames.append(m_buffer.mid(pos, qsizetype(total)));
        pos += qsizetype(total);
    }
    m_buffer.remove(0, pos);
    return result;
}
