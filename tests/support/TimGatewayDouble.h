#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// The card gateway program on 127.0.0.1 (free port). Every connection carries messages of
// the kiosk: "sale;<amount>" (a floating-point amount with a point) and "cancel;0". The
// gateway answers each as told: a reply text (such as "display;Insert card" or
// "status;success"), silence, or a dropped connection. Bytes that are no message are kept
// as they came. A test can send further replies on any connection.
class TimGatewayDouble : public QObject {
    Q_OBJECT
public:
    enum class Reaction { Reply, Silence, Drop };

    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        QList<QByteArray> messages;  // whole messages, in order
        QByteArray pending;          // bytes that are no (complete) message yet
    };

    explicit TimGatewayDouble(QObject* parent = nullptr);
    ~TimGatewayDouble() override;

    // Listens on a free port, after stop() on the same port again.
    bool listen();
    void stop();  // stops listening, so a connection is refused
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    Reaction saleReaction = Reaction::Reply;
    QByteArray saleReply = QByteArrayLiteral("display;Insert card");
    Reaction cancelReaction = Reaction::Reply;
    QByteArray cancelReply = QByteArrayLiteral("status;cancelled");
    // The sale ends just as a cancel arrives: this reply goes out on the newest sale's
    // connection before the cancel is answered (empty: none).
    QByteArray saleReplyOnCancel;

    const QList<Connection>& connections() const { return m_connections; }
    // Drops the record of every connection once all are closed; false (nothing dropped) while one is open.
    bool forgetClosedConnections() {
        for (const Connection& c : m_connections)
            if (!c.socket.isNull()) return false;
        m_connections.clear();
        return true;
    }
    // Every message over all connections, in order.
    QList<QByteArray> messages() const;
    bool send(const QByteArray& chunk, int i = -1);  // connection i, the newest when -1
    bool isOpen(int i) const;

Q_SIGNALS:
    void messageReceived(int connection, const QByteArray& message);

private:
    void onConnection();
    void onBytes(int index);
    void react(int index, Reaction reaction, const QByteArray& reply);

    QTcpServer m_server;
    quint16 m_port = 0;
    QList<Connection> m_connections;
};
