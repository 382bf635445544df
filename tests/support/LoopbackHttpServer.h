#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QString path;  // without the query
    QByteArray target;  // the request target as sent, still percent-encoded
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;      // answer only after this long
    bool stall = false;   // never answer
    bool hold = false;    // answer once the test releases it (releaseHeld), as handle() answers then
    bool drop = false;    // close the connection without an answer
    bool noContentLength = false;  // the body ends with the connection
    qint64 announcedLength = -1;   // a Content-Length other than the body's own (a body cut short)
    bool resetAfterBody = false;   // the connection is reset (not closed) once the body is out
    // The body goes out with "Transfer-Encoding: chunked", as one chunk and the last chunk; with
    // announcedLength the one chunk announces that many bytes and the body ends inside it.
    bool chunked = false;

    static HttpReply json(const QByteArray& body, int status = 200);
    static HttpReply text(const QByteArray& body, int status = 200);
};

// A small HTTP/1.1 server on 127.0.0.1 with a free port, the base of every peer double.
// Subclasses answer in handle(); a scripted reply for a path wins over handle(), which is
// how a test makes one route fail, stall or drop.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool listen();
    // Stops listening and ends every open connection (after what is written has gone), so the
    // next request finds its port refusing.
    void close();
    quint16 port() const;
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QUrl url(const QString& path = {}) const;

    // Answers every request to this path (query ignored) with the reply from now on.
    void script(const QString& path, const HttpReply& reply);
    void clearScripts();

    const QList<HttpRequest>& requests() const { return m_requests; }
    QList<HttpRequest> requestsTo(const QString& path) const;
    // How many connections the server took so far.
    int connectionsAccepted() const { return m_connectionsAccepted; }
    // Drops the requests recorded so far (a long run keeps only what it still looks at).
    void forgetRequests() { m_requests.clear(); }
    // Answers the requests held so far, in the order they came, each as handle() answers it
    // now (a peer that accepted them and went quiet comes back); those whose connection went
    // meanwhile are passed over. Returns how many were answered.
    int releaseHeld();
    int heldRequests() const { return int(m_held.size()); }

    // Connections stay open after an answer whose end the client can tell, as HTTP/1.1 servers
    // keep them, unless the request asks to close; a reply that ends with the connection, is
    // cut short or resets still closes it. Off: every answer closes its connection.
    bool keepAlive = false;

    // The answer when no script matches; by default 404.
    std::function<HttpReply(const HttpRequest&)> handler;

Q_SIGNALS:
    void requestReceived(const HttpRequest& request);

protected:
    virtual HttpReply handle(const HttpRequest& request);
    // Lets a subclass take the connection over (for example a WebSocket upgrade); the raw
    // request bytes are handed along. Returns true when it did.
    virtual bool takeOver(QTcpSocket* socket, const QByteArray& rawRequest, const HttpRequest& request);

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpReply& reply, bool keepOpen);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, HttpReply> m_scripts;
    QList<HttpRequest> m_requests;
    struct Held {
        QPointer<QTcpSocket> socket;
        HttpRequest request;
        bool keepOpen = false;
    };
    QList<Held> m_held;
    int m_connectionsAccepted = 0;
};
