#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A network receipt printer on 127.0.0.1 (free port): it records the bytes of every
// connection; a job is complete when its sender closes the connection.
class TcpPrinterDouble : public QObject {
    Q_OBJECT
public:
    explicit TcpPrinterDouble(QObject* parent = nullptr);
    ~TcpPrinterDouble() override;

    bool listen();
    void stop();  // stops listening, so a connection is refused
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    const QList<QByteArray>& jobs() const { return m_jobs; }
    void forgetJobs() { m_jobs.clear(); }
    int connections() const { return m_connections; }

Q_SIGNALS:
    void jobReceived(const QByteArray& bytes);

private:
    void onConnection();

    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QTcpSocket*, QByteArray> m_open;
    QList<QByteArray> m_jobs;
    int m_connections = 0;
};
