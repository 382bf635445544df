#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Reassembles the frames of one connection by their length prefix: a frame split over several
// reads is joined, several frames in one read are split. Each connection has its own reader,
// so a partial frame never mixes with another connection's bytes.
class CcvFrameReader {
public:
    struct Result {
        QList<QByteArray> frames;    // complete frames, prefix included, in arrival order
        std::optional<QString> error; // a prefix that cannot be a frame; the bytes after it were dropped
    };

    // Frames beyond this size are refused, so a corrupt prefix cannot make us buffer without end.
    static constexpr qint32 defaultMaxPayload = 1024 * 1024;

    explicit CcvFrameReader(qint32 maxPayload = defaultMaxPayload) : m_maxPayload(maxPayload) {}

    Result append(const QByteArray& chunk);

    bool hasPending() const { return !m_buffer.isEmpty(); }
    const QByteArray& pending() const { return m_buffer; }
    void clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
    qint32 m_maxPayload;
};
