#pragma once

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <coroutine>
#include <memory>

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

    // What is left of a deadline, never negative.
    static std::chrono::milliseconds remaining(const QDeadlineTimer& deadline) {
        return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
    }

private:
    struct Wait {
        QTimer timer;
        std::array<QMetaObject::Connection, 5> connections;
    };
    QAbstractSocket* m_socket;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<Wait> m_wait;  // shared: g++ 12 copies awaiters
};
