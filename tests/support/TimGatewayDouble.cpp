/*
 * Plays the card gateway over loopback TCP. Each accepted socket gets a record at a fixed index;
 * arriving bytes gather there until they read as a sale or a cancel, which is then recorded,
 * announced by signal and answered by the configured reaction. Tests can also send by index,
 * whatever the reactions say.
 */
#include "TimGatewayDouble.h"

#include <QRegularExpression>
#include <QTcpSocket>

TimGatewayDouble::TimGatewayDouble(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &TimGatewayDouble::onConnection);
}

TimGatewayDouble::~TimGatewayDouble() {
    // The server member owns the accepted sockets and is destroyed after the connection list, so a
    // late readyRead must no longer reach onBytes.
    for (const Connection& c : m_connections)
        if (c.socket) c.socket->disconnect(this);
}

bool TimGatewayDouble::listen() {
    if (m_server.isListening()) return true;
    // Port 0 on the first call lets the system choose.
    if (!m_server.listen(QHostAddress::LocalHost, m_port)) return false;
    m_port = m_server.serverPort();
    return true;
}

// Connections already accepted stay open and can still be answered.
void TimGatewayDouble::stop() { m_server.close(); }

QList<QByteArray> TimGatewayDouble::messages() const {
    QList<QByteArray> all;
    for (const Connection& c : m_connections) all += c.messages;
    return all;
}

bool TimGatewayDouble::isOpen(int i) const {
    if (i < 0 || i >= m_connections.size()) return false;
    const QTcpSocket* socket = m_connections.at(i).socket;
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

bool TimGatewayDouble::send(const QByteArray& chunk, int i) {
    // With no connection yet this gives -1, which isOpen turns down.
    if (i < 0) i = int(m_connections.size()) - 1;
    if (!isOpen(i)) return false;
    QTcpSocket* socket = m_connections.at(i).socket;
    socket->write(chunk);
    socket->flush();
    return true;
}

void TimGatewayDouble::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The lambda keeps the index, not a reference, because a growing list may move its
        // elements.
        const int index = int(m_connections.size());
        m_connections.append(Connection{socket, {}, {}, {}});
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { onBytes(index); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// The messages carry no end mark: what has arrived is a message once it reads as one whole.
void TimGatewayDouble::onBytes(int index) {
    // The decimal point is required: "sale;12" stays pending, and ".50" arriving next completes
    // "sale;12.50".
    static const QRegularExpression sale(QStringLiteral("^sale;-?[0-9]+\\.[0-9]+(e[-+]?[0-9]+)?$"));
    Connection& c = m_connections[index];
    // readAll's array carries the socket's whole read chunk; the records keep only what came.
    QByteArray bytes = c.socket->readAll();
    bytes.squeeze();
    c.received += bytes;
    c.pending += bytes;
    const QByteArray message = c.pending;
    if (message == "cancel;0") {
        c.messages.append(message);
        c.pending.clear();
        Q_EMIT messageReceived(index, message);
        if (!saleReplyOnCancel.isEmpty()) {
            // The first message tells a sale's connection. With a sale on 0 and its cancel on 1,
            // index 1 is passed over and 0 gets the reply.
            for (int i = int(m_connections.size()) - 1; i >= 0; --i) {
                if (!m_connections.at(i).messages.isEmpty() && m_connections.at(i).messages.constFirst().startsWith("sale;")) {
                    send(saleReplyOnCancel, i);
                    break;
                }
            }
        }
        react(index, cancelReaction, cancelReply);
    } else if (sale.match(QString::fromLatin1(message)).hasMatch()) {
        c.messages.append(message);
        c.pending.clear();
        Q_EMIT messageReceived(index, message);
        react(index, saleReaction, saleReply);
    }
}

void TimGatewayDouble::react(int index, Reaction reaction, const QByteArray& reply) {
    switch (reaction) {
    case Reaction::Reply:
        send(reply, index);
        break;
    case Reaction::Silence:
        break;
    case Reaction::Drop:
        // disconnectFromHost still sends bytes already written before it closes.
        if (isOpen(index)) m_connections.at(index).socket->disconnectFromHost();
        break;
    }
}
