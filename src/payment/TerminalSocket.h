#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// One TCP connection of a terminal client to a local payment program (the card bridge, the
// card gateway): opens with a time-out, writes whole messages, hands every received chunk on
// as it comes. Once connected it reports connection errors and the peer's end of the
// connection, but nothing after the client closed it.
class TerminalSocket : public QObject {
    Q_OBJECT
public:
    explicit TerminalSocket(QObject* parent = nullptr);
    ~TerminalSocket() override;

    // A socket that is deleted from the event loop once the last holder lets go: a client may
    // replace its connection from inside that connection's own signal.
    static std::shared_ptr<TerminalSocket> create();
    // The text of a chunk; none when it is not valid UTF-8.
    static std::optional<QString> decodeUtf8(const QByteArray& chunk);

    // Fails (AppError) when the peer refuses or nothing answers within the time-out.
    QCoro::Task<void> open(QString host, quint16 port, std::chrono::milliseconds timeout);
    // Fails (AppError) when the connection is not open, ends or stalls before every byte is out.
    QCoro::Task<void> write(QByteArray bytes, std::chrono::milliseconds timeout);
    // Ends the connection and waits until it is closed; one that lingers is dropped.
    QCoro::Task<void> close(std::chrono::milliseconds timeout);
    // Drops the connection at once.
    void abort();
    bool isConnected() const;

Q_SIGNALS:
    void chunkReceived(const QByteArray& chunk);
    void connectionError(const QString& text);
    // The peer ended the connection (after the last chunk it sent).
    void peerClosed();

private:
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();

    QTcpSocket m_socket;
    bool m_reporting = false;  // connected and not closed by us
};
