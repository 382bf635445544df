#include "IngenicoBridgeDouble.h"

#include <QTcpSocket>

IngenicoBridgeDouble::IngenicoBridgeDouble(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &IngenicoBridgeDouble::onConnection);
}

IngenicoBridgeDouble::~IngenicoBridgeDouble() {
    for (const Connection& c : m_connections)
        if (c.socket) c.socket->disconnect(this);
}

bool IngenicoBridgeDouble::listen() {
    if (m_server.isListening()) return true;
    if (!m_server.listen(QHostAddress::LocalHost, m_port)) return false;
    m_port = m_server.serverPort();
    return true;
}

void IngenicoBridgeDouble::stop() { m_server.close(); }

int IngenicoBridgeDouble::payments() const {
    int count = 0;
    for (const Connection& c : m_connections)
        for (const Frame& f : c.frames) count += f.kind == '?';
    return count;
}

bool IngenicoBridgeDouble::send(const QByteArray& chunk, int i) {
    if (i < 0) i = int(m_connections.size()) - 1;
    if (i < 0 || i >= m_connections.size()) return false;
    QTcpSocket* socket = m_connections.at(i).socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    socket->write(chunk);
    socket->flush();
    return true;
}

void IngenicoBridgeDouble::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const int index = int(m_connections.size());
        m_connections.append(Connection{socket, {}, {}, {}});
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { onBytes(index); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Frames are read as the bridge reads them: from the start character up to the first end
// character, the JSON in between parsed as it stands.
void IngenicoBridgeDouble::onBytes(int index) {
    Connection& c = m_connections[index];
    // readAll's array carries the socket's whole read chunk; the records keep only what came.
    QByteArray bytes = c.socket->readAll();
    bytes.squeeze();
    c.received += bytes;
    c.unframed += bytes;
    bool paid = false;
    for (;;) {
        if (c.unframed.isEmpty()) break;
        const char kind = c.unframed.at(0);
        const char end = kind == '^' ? '!' : kind == '?' ? '|' : 0;
        if (end == 0) break;  // not a frame: kept in unframed
        const qsizetype stop = c.unframed.indexOf(end);
        if (stop < 0) break;
        Frame frame{kind, c.unframed.left(stop + 1), Json()};
        try {
            frame.body = JsonRead::parse(c.unframed.mid(1, stop - 1));
        } catch (...) {
            frame.body = Json();  // a frame that is not JSON keeps a null body
        }
        c.frames.append(frame);
        c.unframed.remove(0, stop + 1);
        paid = paid || kind == '?';
    }
    if (!paid) return;
    Q_EMIT paymentReceived(index);
    switch (reaction) {
    case Reaction::Answer:
        send(answer, index);
        break;
    case Reaction::Silence:
        break;
    case Reaction::Drop:
        c.socket->disconnectFromHost();
        break;
    }
}
