#pragma once

#include "util/JsonRead.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// The card bridge on 127.0.0.1 (free port). It reads the items frame "^[...]!" and the
// payment frame "?[...]|" of every connection and, once a connection's payment frame is
// complete, answers as told: with a text (such as "999*" or "666*cancelled"), with silence,
// or by dropping the connection. A test can send further chunks on any connection.
class IngenicoBridgeDouble : public QObject {
    Q_OBJECT
public:
    enum class Reaction { Answer, Silence, Drop };

    struct Frame {
        char kind;  // '^' items, '?' payment
        QByteArray raw;
        Json body;  // the JSON between the frame characters
    };
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        QList<Frame> frames;
        QByteArray unframed;  // bytes that do not form a frame
    };

    explicit IngenicoBridgeDouble(QObject* parent = nullptr);
    ~IngenicoBridgeDouble() override;

    bool listen();
    void stop();  // stops listening, so a connection is refused
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    Reaction reaction = Reaction::Answer;
    QByteArray answer = QByteArrayLiteral("999*");

    const QList<Connection>& connections() const { return m_connections; }
    // Drops the record of every connection once all are closed; false (nothing dropped) while one is open.
    bool forgetClosedConnections() {
        for (const Connection& c : m_connections)
            if (!c.socket.isNull()) return false;
        m_connections.clear();
        return true;
    }
    // Payment frames received over all connections.
    int payments() const;
    // Writes a chunk on connection i (the newest when -1); false when it is closed.
    bool send(const QByteArray& chunk, int i = -1);

Q_SIGNALS:
    void paymentReceived(int connection);

private:
    void onConnection();
    void onBytes(int index);

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<Connection> m_connections;
};
