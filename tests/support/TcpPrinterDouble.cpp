/*
 * Gathers the bytes of each connection under its socket and turns them into one job at disconnect.
 * All of it runs in slots, so jobs appear only while events are processed.
 */
#include "TcpPrinterDouble.h"

#include <QTcpSocket>

TcpPrinterDouble::TcpPrinterDouble(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &TcpPrinterDouble::onConnection);
}

// Connections still open are dropped without being recorded.
TcpPrinterDouble::~TcpPrinterDouble() {
    // m_open is destroyed before m_server, whose sockets could otherwise still call the lambdas
    // that use it.
    for (QTcpSocket* socket : m_open.keys()) socket->disconnect(this);
}

bool TcpPrinterDouble::listen() {
    if (!m_server.listen(QHostAddress::LocalHost, 0)) return false;
    m_port = m_server.serverPort();
    return true;
}

void TcpPrinterDouble::stop() { m_server.close(); }

void TcpPrinterDouble::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        m_open.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { m_open[socket] += socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // A connection that sent nothing still counts as an empty job.
            QByteArray bytes = m_open.take(socket) + socket->readAll();
            m_jobs.append(bytes);
            socket->deleteLater();
            Q_EMIT jobReceived(bytes);
        });
    }
}
