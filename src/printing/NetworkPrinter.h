#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class QTcpSocket;

// A receipt printer on the network, reached over raw TCP. One connection per printout:
// connect, write every byte, wait until written, close.
class NetworkPrinter {
public:
    NetworkPrinter();
    ~NetworkPrinter();

    // False when the printer refuses, the address is empty or nothing answers in time.
    QCoro::Task<bool> connect(QString host, quint16 port, std::chrono::milliseconds timeout);
    // Writes every byte and closes; false on any socket error or when not connected.
    QCoro::Task<bool> send(QByteArray bytes);
    bool isConnected() const;
    void close();

    // How long a write or the close may stall before the printout counts as failed.
    std::chrono::milliseconds writeTimeout{10'000};

private:
    std::unique_ptr<QTcpSocket> m_socket;
};
