#include "payment/ccv/CcvFrameReader.h"

#include "payment/ccv/CcvFrame.h"

CcvFrameReader::Result CcvFrameReader::append(const QByteArray& chunk) {
    Result result;
    m_buffer += chunk;
    while (m_buffer.size() >= CcvFrame::prefixSize) {
        const qint32 length = CcvFrame::declaredLength(m_buffer);
        if (length < 0 || length > m_maxPayload) {
            // The stream cannot be resynchronised inside these bytes; drop them so that the
            // next read starts a fresh frame.
            result.error = QStringLiteral("Frame length %1 is outside 0..%2; %3 bytes dropped")
                               .arg(length)
                               .arg(m_maxPayload)
                               .arg(m_buffer.size());
            m_buffer.clear();
            break;
        }
        const qsizetype total = qsizetype(length) + CcvFrame::prefixSize;
        if (m_buffer.size() < total) break;
        result.frames.append(m_buffer.left(total));
        m_buffer.remove(0, total);
    }
    return result;
}
