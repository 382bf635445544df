#pragma once

#include <QString>
#include <QList>
#include <memory>

class QTcpSocket;

// A printer that is switched off, on 127.0.0.1: a listening socket whose queue is full and
// that never accepts, so a further connection attempt gets no answer at all.
class SilentTcpListener {
public:
    SilentTcpListener();
    ~SilentTcpListener();

    // Opens the socket and fills its queue; false when the system would not let it go silent.
    bool start();
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QList<std::shared_ptr<QTcpSocket>> m_fillers;
};
