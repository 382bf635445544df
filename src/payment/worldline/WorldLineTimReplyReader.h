#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// Frames the card gateway's replies on one connection. They carry no terminator, and TCP
// hands them over in any cut: "status;succ" then "ess", or "display;Insert card" and
// "status;success" run together as "display;Insert cardstatus;success". Bytes are gathered
// until the connection has been quiet for a moment; a gathering whose end looks cut (a
// known key or status word not yet whole, a UTF-8 character in part) waits a little longer.
// Replies run together get their ";" back, told apart by the gateway's known keys. What is
// gathered is bounded: a run of more than maxBytes without a pause is no reply of the gateway's,
// and it is passed over up to the next pause.
class WorldLineTimReplyReader : public QObject {
    Q_OBJECT
public:
    explicit WorldLineTimReplyReader(std::chrono::milliseconds quietGap, QObject* parent = nullptr);

    void append(const QByteArray& chunk);
    // The connection ended or failed: what was gathered is judged as it stands.
    void flush();
    bool hasPending() const { return !m_buffer.isEmpty(); }

    // How long a gathering whose end looks cut may wait for the rest.
    std::chrono::milliseconds holdLimit{2000};
    // The gateway's replies take a few dozen bytes.
    static constexpr qsizetype defaultMaxBytes = 64 * 1024;
    qsizetype maxBytes = defaultMaxBytes;
    // The bytes held now (at most maxBytes), and whether a run over the bound is being passed over.
    qsizetype pendingBytes() const { return m_buffer.size(); }
    bool passingOver() const { return m_skipping; }

    // The gateway's keys and status words.
    static bool isKey(const QString& field);
    static bool isStatusWord(const QString& value);
    // The text with a ";" put back wherever a value ran into a known key.
    static QString separated(const QString& text);
    // Whether the gathered bytes end inside a key, a status word or a UTF-8 character.
    static bool looksCut(const QByteArray& bytes);

Q_SIGNALS:
    // One complete reply (or several run together, separated again).
    void replyReceived(const QString& text);
    // Gathered bytes that are not UTF-8.
    void unreadable();
    // A run longer than maxBytes began; it is passed over up to the next pause.
    void overlong();

private:
    void onQuiet();
    void emitGathered();

    std::chrono::milliseconds m_quietGap;
    QByteArray m_buffer;
    bool m_skipping = false;  // inside a run over the bound
    QTimer m_quiet;
    QElapsedTimer m_since;  // the gathering's first byte
};
