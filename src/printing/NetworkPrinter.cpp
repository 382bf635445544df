/*
 * Drives one TCP socket through a printout as coroutines. connect opens the socket and suspends on
 * socket events until it is connected or has failed; send then writes, waits for the buffer to
 * drain, shuts the connection down and drops the socket. Both share m_socket, which close may
 * destroy during a suspension, so they check it after each await.
 */
#include "printing/NetworkPrinter.h"

#include "platform/SocketEvent.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

NetworkPrinter::NetworkPrinter() = default;
NetworkPrinter::~NetworkPrinter() { close(); }

bool NetworkPrinter::isConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void NetworkPrinter::close() {
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

QCoro::Task<bool> NetworkPrinter::connect(QString host, quint16 port, std::chrono::milliseconds timeout) {
    close();
    if (host.trimmed().isEmpty()) co_return false;
    m_socket = std::make_unique<QTcpSocket>();
    // Kept to recognise this attempt after a suspension: if m_socket no longer holds this pointer,
    // it must not be dereferenced.
    QTcpSocket* socket = m_socket.get();
    const QDeadlineTimer deadline(timeout);
    socket->connectToHost(host.trimmed(), port);
    // A refused connection falls back to the unconnected state; silence runs into the deadline.
    while (socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState || deadline.hasExpired()) {
            close();
            co_return false;
        }
        SocketEvent event(socket, SocketEvent::remaining(deadline));
        co_await event;
        if (m_socket.get() != socket) co_return false;  // closed meanwhile
    }
    co_return true;
}

QCoro::Task<bool> NetworkPrinter::send(QByteArray bytes) {
    if (!isConnected()) co_return false;
    QTcpSocket* socket = m_socket.get();
    // write only queues the bytes in Qt's buffer; the loop below waits until they have left it.
    bool ok = socket->write(bytes) == bytes.size();
    // One deadline covers both the draining and the shutdown.
    const QDeadlineTimer deadline(writeTimeout);
    while (ok && socket->bytesToWrite() > 0) {
        if (socket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            ok = false;
            break;
        }
        SocketEvent event(socket, SocketEvent::remaining(deadline));
        co_await event;
        if (m_socket.get() != socket) co_return false;
    }
    if (ok) {
        socket->disconnectFromHost();
        while (socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            SocketEvent event(socket, SocketEvent::remaining(deadline));
            co_await event;
            if (m_socket.get() != socket) co_return false;
        }
        // UnknownSocketError is what a socket reports before any error has occurred, and a printer
        // that hangs up first is a normal end too.
        ok = socket->state() == QAbstractSocket::UnconnectedState &&
             (socket->error() == QAbstractSocket::UnknownSocketError ||
              socket->error() == QAbstractSocket::RemoteHostClosedError);
    }
    close();
    co_return ok;
}
