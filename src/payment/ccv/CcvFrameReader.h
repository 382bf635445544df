#pragma once

#include "core/KioskSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Reassembles the frames of one connection by their length prefix: a frame split over several
// reads is joined, several frames in one read are split. Each connection has its own reader,
// so a partial frame never mixes with another connection's bytes.
//
// A frame whose prefix announces more than the limit is not buffered whole: it is refused, its
// bytes are counted off as they arrive so that the stream stays in step, and only its first
// bytes are kept, enough to tell what it was and to answer it: as many as a frame within the
// limit has (at least headSize), so that its start tag is found wherever a readable message
// could have it.
class CcvFrameReader {
public:
    struct Refused {
        qint64 length = 0;       // the payload length its prefix announced
        QByteArray head;         // its first bytes, prefix included (at most keptHead())
        qsizetype position = 0;  // how many frames of the same result came before it
    };
    struct Result {
        QList<QByteArray> frames;      // complete frames, prefix included, in arrival order
        QList<Refused> refused;        // frames over the limit whose last byte has now passed
        std::optional<QString> error;  // a prefix over the limit, or one that cannot be a frame
    };

    // Well above any real message, which takes a few kilobytes.
    static constexpr qint32 defaultMaxPayload = KioskSettings::defaultNumber(KioskSetting::CcvMaxMessageBytes);
    static constexpr qsizetype headSize = 4096;

    // The limit of the setting "ccv/maxMessageBytes" (defaultMaxPayload when unset or not positive).
    CcvFrameReader();
    explicit CcvFrameReader(qint32 maxPayload) : m_maxPayload(maxPayload) {}
    static qint32 configuredMaxPayload();
    qint32 maxPayload() const { return m_maxPayload; }
    // How many first bytes of a refused frame are kept.
    qsizetype keptHead() const;

    Result append(const QByteArray& chunk);

    bool hasPending() const { return !m_buffer.isEmpty() || m_skipRemaining > 0; }
    // The bytes kept of the unfinished frame: all of it, or the head of a refused one.
    const QByteArray& pending() const { return m_buffer; }
    // How many bytes of the unfinished frame have arrived.
    qint64 pendingSize() const { return m_skipRemaining > 0 ? m_skipTotal - m_skipRemaining : m_buffer.size(); }
    void clear();

private:
    void startSkipping(qint64 length, QByteArray head, qint64 remaining);

    QByteArray m_buffer;
    qint32 m_maxPayload;
    qint64 m_skipTotal = 0;      // prefix and payload of the frame being skipped
    qint64 m_skipRemaining = 0;  // its bytes still to come
};
