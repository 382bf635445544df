/*
 * Wraps a TCP socket for the terminal clients: open, write and close are coroutines that wait for
 * socket events up to a deadline, while incoming bytes and connection ends go out as signals. The
 * m_reporting flag joins the two halves. It is set once open has connected and cleared by abort,
 * close and the peer's disconnect, so a failure while connecting is thrown by open and not
 * signalled as well. A successful open must come before write, which throws without a connection.
 */
#include "payment/TerminalSocket.h"

#include "platform/SocketEvent.h"
#include "util/AppError.h"
#include "util/PeerInputGuard.h"

#include <QDeadlineTimer>
#include <QStringDecoder>

TerminalSocket::TerminalSocket(QObject* parent) : QObject(parent) {
    // The clients' answer handlers run inside these slots.
    QObject::connect(&m_socket, &QTcpSocket::readyRead, this,
                     PeerInputGuard::guarded("A terminal answer handler", [this] { onReadyRead(); }));
    QObject::connect(&m_socket, &QTcpSocket::errorOccurred, this,
                     PeerInputGuard::guarded("A terminal connection error handler",
                                             [this](QAbstractSocket::SocketError error) { onError(error); }));
    QObject::connect(&m_socket, &QTcpSocket::disconnected, this,
                     PeerInputGuard::guarded("A terminal connection end handler", [this] { onDisconnected(); }));
}

// Aborting while the members still exist keeps the end silent: m_reporting is already false when
// the socket reports its disconnect.
TerminalSocket::~TerminalSocket() { abort(); }

std::shared_ptr<TerminalSocket> TerminalSocket::create() {
    // The last owner may let go inside a handler called from this very object, so the deleter only
    // schedules the deletion, which then needs a running event loop. Aborting and cutting the
    // outgoing connections at once means listeners hear nothing in between.
    return std::shared_ptr<TerminalSocket>(new TerminalSocket, [](TerminalSocket* socket) {
        socket->abort();
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->deleteLater();
    });
}

// Each chunk is decoded on its own, with no state carried over: a multi-byte character split
// between two chunks is an error and gives none.
std::optional<QString> TerminalSocket::decodeUtf8(const QByteArray& chunk) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens only when the result of decode becomes a QString, so the type must be
    // spelled out here and hasError asked afterwards.
    QString text = decoder.decode(chunk);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

bool TerminalSocket::isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

void TerminalSocket::abort() {
    m_reporting = false;
    m_socket.abort();
}

QCoro::Task<void> TerminalSocket::open(QString host, quint16 port, std::chrono::milliseconds timeout) {
    // An earlier connection is dropped first, because connectToHost needs an unconnected socket.
    abort();
    const QDeadlineTimer deadline(timeout);
    m_socket.connectToHost(host, port);
    // A refused connection falls back to the unconnected state; silence runs into the deadline.
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState) {
            const QString reason = m_socket.errorString();
            abort();
            throw AppError(QStringLiteral("Connection to %1:%2 failed: %3").arg(host).arg(port).arg(reason));
        }
        if (deadline.hasExpired()) {
            abort();
            throw AppError(QStringLiteral("Connection to %1:%2 timed out after %3 ms")
                               .arg(host)
                               .arg(port)
                               .arg(qint64(timeout.count())));
        }
        // Whatever ends this wait, the loop reads the state and the deadline again, so an event
        // that changes neither only leads to another wait for the time left.
        SocketEvent event(&m_socket, SocketEvent::remaining(deadline));
        co_await event;
    }
    m_reporting = true;
}

QCoro::Task<void> TerminalSocket::write(QByteArray bytes, std::chrono::milliseconds timeout) {
    if (!isConnected()) throw AppError(QStringLiteral("The connection is not open"));
    if (m_socket.write(bytes) != bytes.size()) throw AppError(QStringLiteral("Write failed: %1").arg(m_socket.errorString()));
    const QDeadlineTimer deadline(timeout);
    // QTcpSocket::write only queues the bytes. An empty queue means they were handed to the
    // system, not that the terminal has read them.
    while (m_socket.bytesToWrite() > 0) {
        if (!isConnected()) throw AppError(QStringLiteral("The connection ended before the message was sent"));
        if (deadline.hasExpired()) throw AppError(QStringLiteral("The message was not sent within %1 ms").arg(qint64(timeout.count())));
        SocketEvent event(&m_socket, SocketEvent::remaining(deadline));
        co_await event;
    }
}

QCoro::Task<void> TerminalSocket::close(std::chrono::milliseconds timeout) {
    m_reporting = false;
    if (m_socket.state() == QAbstractSocket::UnconnectedState) co_return;
    // This lets queued bytes go out before the connection closes; the abort at the end discards
    // what is left when the deadline passes first.
    m_socket.disconnectFromHost();
    const QDeadlineTimer deadline(timeout);
    while (m_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        SocketEvent event(&m_socket, SocketEvent::remaining(deadline));
        co_await event;
    }
    if (m_socket.state() != QAbstractSocket::UnconnectedState) m_socket.abort();
}

void TerminalSocket::onReadyRead() {
    const QByteArray chunk = m_socket.readAll();
    if (!chunk.isEmpty()) Q_EMIT chunkReceived(chunk);
}

void TerminalSocket::onError(QAbstractSocket::SocketError error) {
    // The peer ending the connection is no error; neither is anything after our own close.
    if (!m_reporting || error == QAbstractSocket::RemoteHostClosedError) return;
    Q_EMIT connectionError(m_socket.errorString());
}

void TerminalSocket::onDisconnected() {
    if (!m_reporting) return;
    m_reporting = false;
    // Bytes that arrived just before the end are delivered first, so listeners get a last answer
    // ahead of peerClosed.
    if (m_socket.bytesAvailable() > 0) onReadyRead();
    Q_EMIT peerClosed();
}
