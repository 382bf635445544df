#include "payment/ccv/CcvSocketConnect.h"

#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <coroutine>
#include <memory>

namespace {

// Waits until the socket is connected or fails, or until the time is up. The coroutine is
// resumed from the event loop with the socket as context, never from inside the signal, so
// it never resumes once the socket is gone.
class ConnectOutcome {
public:
    ConnectOutcome(QTcpSocket* socket, std::chrono::milliseconds timeout)
        : m_socket(socket), m_timeout(timeout), m_wait(std::make_shared<Wait>()) {}

    bool await_ready() const noexcept {
        return m_socket->state() == QAbstractSocket::ConnectedState || m_socket->state() == QAbstractSocket::UnconnectedState;
    }
    void await_suspend(std::coroutine_handle<> waiting) {
        std::shared_ptr<Wait> wait = m_wait;
        QTcpSocket* socket = m_socket;
        auto done = [wait, waiting, socket](bool timedOut) {
            if (wait->finished) return;
            wait->finished = true;
            wait->timedOut = timedOut;
            for (const QMetaObject::Connection& c : wait->connections) QObject::disconnect(c);
            wait->timer.stop();
            QTimer::singleShot(0, socket, [waiting] { waiting.resume(); });
        };
        wait->connections = {QObject::connect(socket, &QAbstractSocket::connected, socket, [done] { done(false); }),
                             QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [done] { done(false); }),
                             QObject::connect(&wait->timer, &QTimer::timeout, socket, [done] { done(true); })};
        wait->timer.setSingleShot(true);
        wait->timer.start(m_timeout);
    }
    bool await_resume() const noexcept { return m_wait->timedOut; }

private:
    struct Wait {
        QTimer timer;
        std::array<QMetaObject::Connection, 3> connections;
        bool finished = false;
        bool timedOut = false;
    };
    QTcpSocket* m_socket;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<Wait> m_wait;  // shared: g++ 12 copies awaiters
};

}  // namespace

namespace CcvSocketConnect {

QCoro::Task<std::optional<QString>> open(QTcpSocket* socket, QString host, quint16 port, std::chrono::milliseconds timeout) {
    socket->connectToHost(host, port);
    const bool timedOut = co_await ConnectOutcome(socket, timeout);
    if (socket->state() == QAbstractSocket::ConnectedState) co_return std::nullopt;
    if (timedOut) {
        socket->abort();
        co_return QStringLiteral("Connection timed out (%1:%2)").arg(host).arg(port);
    }
    co_return QStringLiteral("%1 (%2:%3)").arg(socket->errorString(), host).arg(port);
}

}  // namespace CcvSocketConnect
