#include "printing/NetworkPrinter.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <coroutine>

namespace {

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline) {
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

// Waits until the socket changes state, writes bytes or fails, or until the time is up.
// The coroutine is resumed from the event loop, never from inside the signal or the timer
// that ended the wait (the waiting frame may go away once resumed).
class SocketEvent {
public:
    SocketEvent(QAbstractSocket* socket, std::chrono::milliseconds timeout)
        : m_socket(socket), m_timeout(timeout), m_wait(std::make_shared<Wait>()) {}

    bool await_ready() const noexcept { return m_socket == nullptr; }
    void await_suspend(std::coroutine_handle<> waiting) {
        Wait* wait = m_wait.get();
        auto done = [wait, waiting] {
            for (const QMetaObject::Connection& c : wait->connections) QObject::disconnect(c);
            wait->timer.stop();
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        };
        wait->connections = {QObject::connect(m_socket, &QAbstractSocket::stateChanged, done),
                             QObject::connect(m_socket, &QAbstractSocket::bytesWritten, done),
                             QObject::connect(m_socket, &QAbstractSocket::errorOccurred, done),
                             QObject::connect(m_socket, &QObject::destroyed, done),
                             QObject::connect(&wait->timer, &QTimer::timeout, done)};
        wait->timer.setSingleShot(true);
        wait->timer.start(m_timeout);
    }
    void await_resume() const noexcept {}

private:
    struct Wait {
        QTimer timer;
        std::array<QMetaObject::Connection, 5> connections;
    };
    QAbstractSocket* m_socket;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<Wait> m_wait;  // shared: g++ 12 copies awaiters
};

}  // namespace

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
    QTcpSocket* socket = m_socket.get();
    const QDeadlineTimer deadline(timeout);
    socket->connectToHost(host.trimmed(), port);
    // A refused connection falls back to the unconnected state; silence runs into the deadline.
    while (socket->state() != QAbstractSocket::ConnectedState) {
        if (socket->state() == QAbstractSocket::UnconnectedState || deadline.hasExpired()) {
            close();
            co_return false;
        }
        SocketEvent event(socket, remaining(deadline));
        co_await event;
        if (m_socket.get() != socket) co_return false;  // closed meanwhile
    }
    co_return true;
}

QCoro::Task<bool> NetworkPrinter::send(QByteArray bytes) {
    if (!isConnected()) co_return false;
    QTcpSocket* socket = m_socket.get();
    bool ok = socket->write(bytes) == bytes.size();
    const QDeadlineTimer deadline(writeTimeout);
    while (ok && socket->bytesToWrite() > 0) {
        if (socket->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) {
            ok = false;
            break;
        }
        SocketEvent event(socket, remaining(deadline));
        co_await event;
        if (m_socket.get() != socket) co_return false;
    }
    if (ok) {
        socket->disconnectFromHost();
        while (socket->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
            SocketEvent event(socket, remaining(deadline));
            co_await event;
            if (m_socket.get() != socket) co_return false;
        }
        ok = socket->state() == QAbstractSocket::UnconnectedState &&
             (socket->error() == QAbstractSocket::UnknownSocketError ||
              socket->error() == QAbstractSocket::RemoteHostClosedError);
    }
    close();
    co_return ok;
}
