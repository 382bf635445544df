/*
 * Reads HTTP requests from loopback connections and answers them, on demand late, cut short, with
 * a reset or not at all. Each accepted socket gets a buffer, out of which onReadable() cuts
 * complete requests; it records each one and offers it to takeOver(), then to the scripts, then to
 * handle(). answer() writes the reply and decides how the connection ends. All of this runs on
 * signals and timers, so the event loop has to turn.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

#if defined(Q_OS_WIN)
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {

// Closes with a zero linger time, so that the peer gets a reset instead of an orderly end.
void resetConnection(QTcpSocket* socket) {
    linger immediately{};
    immediately.l_onoff = 1;
    immediately.l_linger = 0;
#if defined(Q_OS_WIN)
    const auto descriptor = static_cast<SOCKET>(socket->socketDescriptor());
#else
    const auto descriptor = static_cast<int>(socket->socketDescriptor());
#endif
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&immediately), sizeof immediately);
    // The linger setting has to be in place by now, because abort() closes the descriptor and that
    // close is what sends the reset.
    socket->abort();
}

}  // namespace

HttpReply HttpReply::json(const QByteArray& body, int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    return reply;
}

HttpReply HttpReply::text(const QByteArray& body, int status) {
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = {{"Content-Type", "text/plain"}};
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Connections still open (a stalled answer) close while the members are torn down; their
    // handlers must not reach this half-destroyed server.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) socket->disconnect(this);
}

// Port 0 lets the system pick a free port, so port() and url() are of use only after this has
// succeeded.
bool LoopbackHttpServer::listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

void LoopbackHttpServer::close() {
    m_server.close();
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>()) socket->disconnectFromHost();
}

quint16 LoopbackHttpServer::port() const { return m_server.serverPort(); }

QUrl LoopbackHttpServer::url(const QString& path) const {
    QUrl u(QStringLiteral("http://127.0.0.1:%1").arg(port()));
    if (!path.isEmpty()) u.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    return u;
}

void LoopbackHttpServer::script(const QString& path, const HttpReply& reply) { m_scripts.insert(path, reply); }

void LoopbackHttpServer::clearScripts() { m_scripts.clear(); }

QList<HttpRequest> LoopbackHttpServer::requestsTo(const QString& path) const {
    QList<HttpRequest> list;
    for (const HttpRequest& r : m_requests)
        if (r.path == path) list.append(r);
    return list;
}

HttpReply LoopbackHttpServer::handle(const HttpRequest& request) {
    if (handler) return handler(request);
    return HttpReply::text("not found", 404);
}

bool LoopbackHttpServer::takeOver(QTcpSocket*, const QByteArray&, const HttpRequest&) { return false; }

void LoopbackHttpServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connectionsAccepted;
        // The buffer entry marks a socket as still read here: once it is gone, onReadable()
        // ignores the socket.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket* socket) {
    if (!m_buffers.contains(socket)) return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring half a request or several, so the loop goes on until what is left is
    // incomplete; that stays buffered for the next readyRead.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        HttpRequest request;
        request.method = start.value(0);
        request.target = start.value(1);
        // For "GET /a?x=1 HTTP/1.1" the path becomes /a and the query x=1; scripts are looked up
        // by that path.
        const QUrl target(QString::fromUtf8(start.value(1)));
        request.path = target.path();
        request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Without the header the length is 0. With headerEnd at 100 and a length of 20, the
        // request is complete at 124 bytes, 4 of them the blank line that ends the headers.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length) return;
        const QByteArray raw = buffer.left(headerEnd + 4 + length);
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        // Recorded before any reply is chosen, so requests() also shows those that are stalled,
        // held or dropped.
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        if (takeOver(socket, raw, request)) {
            m_buffers.remove(socket);
            return;
        }
        const bool keepOpen = keepAlive && start.value(2).trimmed() == "HTTP/1.1" && request.header("connection").toLower() != "close";
        const HttpReply reply = m_scripts.contains(request.path) ? m_scripts.value(request.path) : handle(request);
        if (reply.stall) return;
        if (reply.hold) {
            m_held.append({socket, request, keepOpen});
            return;
        }
        if (reply.drop) {
            // abort() signals disconnected at once, and that handler removes the entry that buffer
            // refers to, so nothing may read it afterwards.
            socket->abort();
            return;
        }
        if (reply.delayMs > 0) {
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delayMs, this, [this, guarded, reply, keepOpen] {
                if (guarded) answer(guarded, reply, keepOpen);
            });
        } else {
            answer(socket, reply, keepOpen);
        }
    }
}

int LoopbackHttpServer::releaseHeld() {
    int answered = 0;
    for (const Held& held : std::exchange(m_held, {})) {
        if (!held.socket || held.socket->state() != QAbstractSocket::ConnectedState) continue;
        // answer() does not look at stall, hold, drop or delayMs, so the double has to be back to
        // normal before the release: with LogCollectorDouble still silent, the client would get an
        // empty 200.
        answer(held.socket, handle(held.request), held.keepOpen);
        ++answered;
    }
    return answered;
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const HttpReply& reply, bool keepOpen) {
    // Only a body whose end the length tells lets the connection carry the next request.
    keepOpen = keepOpen && !reply.noContentLength && reply.announcedLength < 0 && !reply.resetAfterBody;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
    // A body of 4 bytes with announcedLength 10 goes out as Content-Length: 10, and the close
    // after it leaves the client 6 bytes short.
    const qint64 length = reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
    if (reply.chunked) out += "Transfer-Encoding: chunked\r\n";
    else if (!reply.noContentLength) out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += keepOpen ? "\r\n" : "Connection: close\r\n\r\n";
    if (!reply.chunked) {
        out += reply.body;
    } else {
        // Chunk sizes are hexadecimal: 26 bytes go out as 1a, the body, then the 0 chunk. An empty
        // body has already written 0 as its size, so only the final line break is added.
        out += QByteArray::number(length, 16) + "\r\n" + reply.body;
        if (reply.announcedLength < 0) out += reply.body.isEmpty() ? "\r\n" : "\r\n0\r\n\r\n";
    }
    socket->write(out);
    if (keepOpen) return;
    if (!reply.resetAfterBody) {
        socket->disconnectFromHost();
        return;
    }
    // The reset comes a moment after the last byte left, so the client has read the bytes.
    QPointer<QTcpSocket> guarded(socket);
    // bytesWritten can find the queue empty more than once, and the lambda is copied into the
    // connection; the shared flag lets only the first call start the timer.
    auto armed = std::make_shared<bool>(false);
    auto resetSoon = [this, guarded, armed] {
        if (*armed) return;
        *armed = true;
        QTimer::singleShot(50, this, [guarded] {
            if (guarded) resetConnection(guarded);
        });
    };
    // With nothing left to write, no further bytesWritten would come, so the countdown starts
    // here.
    if (socket->bytesToWrite() == 0) {
        resetSoon();
        return;
    }
    connect(socket, &QTcpSocket::bytesWritten, this, [guarded, resetSoon] {
        if (guarded && guarded->bytesToWrite() == 0) resetSoon();
    });
}
