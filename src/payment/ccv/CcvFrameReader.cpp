#include "payment/ccv/CcvFrameReader.h"

#include "payment/ccv/CcvFrame.h"

#include <QtEndian>

CcvFrameReader::Result CcvFrameReader::append(const QByteArray& chunk) {
    Result result;
    m_buffer += chunk;
    // Frames are cut from a moving start and the buffer is shortened once: a read that holds
    // many small frames stays linear.
    qsizetype start = 0;
    while (m_buffer.size() - start >= CcvFrame::prefixSize) {
        const qint32 length = qFromBigEndian<qint32>(m_buffer.constData() + start);
        if (length < 0 || length > m_maxPayload) {
            // The stream cannot be resynchronised inside these bytes; drop them so that the
            // next read starts a fresh frame.
            result.error = QStringLiteral("Frame length %1 is outside 0..%2; %3 bytes dropped")
                               .arg(length)
                               .arg(m_maxPayload)
                               .arg(m_buffer.size() - start);
            m_buffer.clear();
            return result;
        }
        const qsizetype total = qsizetype(length) + CcvFrame::prefixSize;
        if (m_buffer.size() - start < total) break;
        result.frames.append(m_buffer.mid(start, total));
        start += total;
    }
    m_buffer.remove(0, start);
    return result;
}
