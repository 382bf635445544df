/*
 * Runs the hub protocol over one QWebSocket and watches that it stays alive. connect() goes
 * through negotiate, openTransport() and start in that order, since the later requests carry the
 * token from the first; the socketOpened and transportReady signals wake openTransport() as the
 * socket's handlers report. Once started, onMessage() restarts m_lastFrame at every frame and
 * checkKeepAlive() measures the silence since; a closed socket or too long a silence leads through
 * onTransportLost() to one reconnect(). m_stopped is final: once it is set, the object cannot
 * connect again.
 */
#include "platform/HubConnection.h"

#include "platform/HubMessage.h"

#include "core/MyHttpOverrides.h"
#include "util/AppError.h"
#include "util/PeerInputGuard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <memory>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

// There is no default case, so a compiler can warn when a new status has no name here.
QString hubStatusName(HubStatus status) {
    switch (status) {
    case HubStatus::Connecting: return QStringLiteral("connecting");
    case HubStatus::Connected: return QStringLiteral("connected");
    case HubStatus::Reconnecting: return QStringLiteral("reconnecting");
    case HubStatus::Disconnected: return QStringLiteral("disconnected");
    case HubStatus::SlowConnection: return QStringLiteral("slow connection");
    case HubStatus::ConnectionError: return QStringLiteral("connection error");
    }
    return {};
}

namespace {

// A missing, NaN, zero or negative value leaves the fallback; others are clamped and turned into
// milliseconds: 20 gives 20000, 0.01 is raised to 100 ms and 600 is lowered to 120000.
std::chrono::milliseconds secondsField(const Json& answer, const char* key, std::chrono::milliseconds fallback) {
    const std::optional<double> seconds = JsonRead::number(answer, key);
    if (!seconds || std::isnan(*seconds) || *seconds <= 0) return fallback;
    // A wild value would overflow the conversion or the timer and leave a lost transport unseen.
    const double shortest = std::chrono::duration<double>(HubConnection::shortestTimeOut).count();
    const double longest = std::chrono::duration<double>(HubConnection::longestTimeOut).count();
    const double kept = std::clamp(*seconds, shortest, longest);
    if (kept != *seconds)
        qWarning().noquote() << QStringLiteral("The hub's %1 of %2 s is out of range; %3 s is used")
                                    .arg(QLatin1String(key), QString::number(*seconds), QString::number(kept));
    return std::chrono::milliseconds(qint64(kept * 1000));
}

}  // namespace

HubConnection::HubConnection(QUrl baseUrl, QString hubName, QStringList methods, QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_hubName(std::move(hubName)), m_methods(std::move(methods)),
      m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
    // The protocol wants the subscribed hubs as a JSON array, here [{"name":"<hub name>"}]; it
    // goes into the query of each request.
    m_connectionData = QString::fromStdString(Json::array({Json{{"name", m_hubName.toStdString()}}}).dump());
    QObject::connect(m_socket, &QWebSocket::textMessageReceived, this,
                     PeerInputGuard::guarded("The hub message handler", [this](const QString& text) { onMessage(text); }));
    QObject::connect(m_socket, &QWebSocket::connected, this, [this] { Q_EMIT socketOpened(true); });
    QObject::connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError) { Q_EMIT socketOpened(false); });
    QObject::connect(m_socket, &QWebSocket::disconnected, this, [this] {
        // Both signals go out, so an openTransport() waiting on either one ends now and not at its
        // time-out.
        Q_EMIT socketOpened(false);
        Q_EMIT transportReady(false);
        // Before connect() has finished, a loss is its failure and not a case for reconnecting.
        // reconnect() closes the old socket itself, and m_reconnecting keeps that from counting as
        // a new loss.
        if (m_started && !m_stopped && !m_reconnecting) onTransportLost();
    });
    QObject::connect(&m_keepAliveWatch, &QTimer::timeout, this, &HubConnection::checkKeepAlive);
}

HubConnection::~HubConnection() {
    // The callbacks are detached first, so whatever abort() sets off reaches none of the owner's
    // code.
    statusCallback = {};
    hubCallback = {};
    m_stopped = true;
    m_socket->abort();
}

QUrl HubConnection::protocolUrl(const QString& path, bool socket) const {
    QUrl url = m_baseUrl.resolved(QUrl(QStringLiteral("signalr/") + path));
    if (socket) url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QUrlQuery query;
    if (path != QLatin1String("negotiate")) query.addQueryItem(QStringLiteral("transport"), QStringLiteral("webSockets"));
    query.addQueryItem(QStringLiteral("clientProtocol"), QStringLiteral("1.5"));
    // Encoded beforehand because QUrlQuery leaves a "+" as it is, which a server may read as a
    // space.
    if (!m_connectionToken.isEmpty())
        query.addQueryItem(QStringLiteral("connectionToken"), QString::fromLatin1(QUrl::toPercentEncoding(m_connectionToken)));
    query.addQueryItem(QStringLiteral("connectionData"), QString::fromLatin1(QUrl::toPercentEncoding(m_connectionData)));
    // Tells the server the last message seen, so that it can go on from there.
    if (path == QLatin1String("reconnect") && !m_messageId.isEmpty())
        query.addQueryItem(QStringLiteral("messageId"), QString::fromLatin1(QUrl::toPercentEncoding(m_messageId)));
    // One digit that changes with each transport opened: the first sends 1, the tenth 0.
    if (socket) query.addQueryItem(QStringLiteral("tid"), QString::number(m_transportId % 10));
    url.setQuery(query);
    return url;
}

QCoro::Task<Json> HubConnection::getJson(QUrl url) {
    std::unique_ptr<QNetworkReply> reply(MyHttpOverrides::client().get(QNetworkRequest(url)));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(requestTimeOut);
    if (!finished) {
        reply->abort();
        throw AppError(QStringLiteral("TimeoutException: the hub did not answer %1").arg(url.path()));
    }
    // The status is 0 when no HTTP answer came at all; the network error's text then takes its
    // place in the message.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (status != 200)
        throw AppError(QStringLiteral("The hub answered %1 with status %2: %3")
                           .arg(url.path())
                           .arg(status ? QString::number(status) : reply->errorString(), QString::fromUtf8(body.left(200))));
    co_return JsonRead::requireObject(JsonRead::parse(body), "The hub's answer");
}

// Opens the socket for "connect" or "reconnect" and reports whether it is usable; a refusal, a
// time-out and a stop() in the meantime all give false. Each of the two waits has its own
// transportConnectTimeOut.
QCoro::Task<bool> HubConnection::openTransport(const QString& path, bool waitForInit) {
    ++m_transportId;
    // Set before the socket opens, because onMessage() may meet the init message before this
    // coroutine runs again.
    m_expectInit = waitForInit;
    m_initReceived = false;
    // The connection may be destroyed during the wait; self is then null and no member may be
    // touched.
    QPointer<HubConnection> self(this);
    m_socket->open(protocolUrl(path, true));
    const std::optional<bool> opened = co_await qCoro(this, &HubConnection::socketOpened, transportConnectTimeOut);
    if (!self || m_stopped || !opened.value_or(false)) co_return false;
    m_lastFrame.start();
    // A reconnect continues a connection the server already knows, so an open socket is enough.
    if (!waitForInit) co_return true;
    // The init message may come in the same read as the handshake, before this resumes.
    if (m_initReceived) co_return true;
    const std::optional<bool> ready = co_await qCoro(this, &HubConnection::transportReady, transportConnectTimeOut);
    co_return ready.value_or(false) && !m_stopped;
}

QCoro::Task<void> HubConnection::connect() {
    if (m_stopped) throw AppError(QStringLiteral("The hub connection was stopped"));
    setStatus(HubStatus::Connecting);
    std::exception_ptr failure;
    try {
        // protocolUrl() adds any token it finds, and negotiate has to go out without one.
        m_connectionToken.clear();
        const Json negotiated = co_await getJson(protocolUrl(QStringLiteral("negotiate"), false));
        // stop() may have been called during the wait; this is checked again after the start
        // request.
        if (m_stopped) throw AppError(QStringLiteral("The hub connection was stopped"));
        const std::optional<QString> protocol = JsonRead::text(negotiated, "ProtocolVersion");
        // An answer without a version is accepted; only a different version is refused.
        if (protocol && *protocol != QLatin1String("1.5"))
            throw AppError(QStringLiteral("The hub speaks protocol %1, not 1.5").arg(*protocol));
        const std::optional<QString> token = JsonRead::text(negotiated, "ConnectionToken");
        if (!token || token->isEmpty()) throw AppError(QStringLiteral("The hub gave no connection token"));
        // Only an explicit false refuses; a missing field compares unequal to false and passes.
        if (JsonRead::boolean(negotiated, "TryWebSockets") == false) throw AppError(QStringLiteral("The hub offers no WebSocket transport"));
        m_connectionToken = *token;
        m_connectionId = JsonRead::text(negotiated, "ConnectionId").value_or(QString());
        // Taken over before the transport opens, since openTransport() already waits by the new
        // connect time-out.
        keepAliveTimeOut = secondsField(negotiated, "KeepAliveTimeout", keepAliveTimeOut);
        transportConnectTimeOut = secondsField(negotiated, "TransportConnectTimeout", transportConnectTimeOut);

        if (!co_await openTransport(QStringLiteral("connect"), true))
            throw AppError(QStringLiteral("The hub's WebSocket transport could not be opened: %1").arg(m_socket->errorString()));
        // Sent only after the init message has arrived, which openTransport() waited for.
        const Json started = co_await getJson(protocolUrl(QStringLiteral("start"), false));
        if (JsonRead::text(started, "Response") != QStringLiteral("started")) throw AppError(QStringLiteral("The hub did not start the connection"));
        if (m_stopped) throw AppError(QStringLiteral("The hub connection was stopped"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The callback sees "connection error" and then "disconnected". After a stop() the status
        // is "disconnected" already, and neither is reported.
        if (!m_stopped) setStatus(HubStatus::ConnectionError);
        m_stopped = true;
        m_socket->abort();
        setStatus(HubStatus::Disconnected);
        std::rethrow_exception(failure);
    }
    // From here on a closed socket leads to a reconnect.
    m_started = true;
    m_lastFrame.start();
    // Ten checks per time-out, but no more often than every 20 ms: 20 s is checked every 2 s, 100
    // ms every 20 ms.
    m_keepAliveWatch.start(std::max<qint64>(20, keepAliveTimeOut.count() / 10));
    setStatus(HubStatus::Connected);
}

void HubConnection::stop() {
    // A connection that failed or was stopped before has nothing left to end.
    if (m_stopped && m_status == HubStatus::Disconnected) return;
    // A token means the server knows of this connection and should be told; without one there is
    // nothing to abort there.
    const bool wasUp = !m_connectionToken.isEmpty();
    // Set before the socket is closed, so its disconnected handler starts no reconnect.
    m_stopped = true;
    m_keepAliveWatch.stop();
    if (wasUp) abortOnServer();
    m_socket->abort();
    // Wakes an openTransport() still waiting for the init message, so that connect() fails at
    // once.
    Q_EMIT transportReady(false);
    setStatus(HubStatus::Disconnected);
}

void HubConnection::abortOnServer() {
    // Tells the server the connection is gone; nobody waits for the answer, but a server that
    // never gives one does not keep the request for the rest of the run.
    QNetworkRequest request(protocolUrl(QStringLiteral("abort"), false));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(int(requestTimeOut.count()));
    QNetworkReply* reply = MyHttpOverrides::client().post(request, QByteArray());
    // The reply deletes itself and refers to nothing in this object, so it may outlive the
    // connection.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// With a time-out of 20 s the connection is reported slow after about 13.3 s of silence and lost
// after 20 s.
void HubConnection::checkKeepAlive() {
    if (!m_started || m_stopped || m_reconnecting) return;
    const qint64 silent = m_lastFrame.isValid() ? m_lastFrame.elapsed() : 0;
    if (silent >= keepAliveTimeOut.count()) {
        onTransportLost();
        return;
    }
    // Reported once per quiet spell; onMessage() and a successful reconnect() clear the flag.
    if (!m_slowReported && silent >= keepAliveTimeOut.count() * 2 / 3) {
        m_slowReported = true;
        setStatus(HubStatus::SlowConnection);
    }
}

// Both the socket's disconnected handler and the keep-alive watch come here. The flag is set
// first, so one loss starts one attempt, and the watch rests until the transport is back.
void HubConnection::onTransportLost() {
    if (m_stopped || m_reconnecting) return;
    m_reconnecting = true;
    m_keepAliveWatch.stop();
    setStatus(HubStatus::Reconnecting);
    reconnect();  // runs on by itself; it never throws
}

// Opens a new transport with the token and message id already held, without negotiating again. A
// failure is shown only through the status, because nobody awaits this coroutine.
QCoro::Task<void> HubConnection::reconnect() {
    QPointer<HubConnection> self(this);
    m_socket->abort();
    bool back = false;
    try {
        back = co_await openTransport(QStringLiteral("reconnect"), false);
    } catch (...) {
        back = false;
    }
    if (!self || m_stopped) co_return;
    m_reconnecting = false;
    if (!back) {
        // Set before abort(): m_reconnecting is already cleared, so a disconnected signal would
        // otherwise start another attempt.
        m_stopped = true;
        m_socket->abort();
        setStatus(HubStatus::Disconnected);
        co_return;
    }
    m_slowReported = false;
    m_lastFrame.start();
    m_keepAliveWatch.start(std::max<qint64>(20, keepAliveTimeOut.count() / 10));
    setStatus(HubStatus::Connected);
}

void HubConnection::onMessage(const QString& text) {
    // Comes before any check, so a keep-alive or a dropped frame also proves the transport alive.
    m_lastFrame.start();
    if (m_slowReported && m_status == HubStatus::SlowConnection) {
        m_slowReported = false;
        setStatus(HubStatus::Connected);
    }
    std::optional<HubMessage> message;
    try {
        if (text.size() > maxFrameCharacters)
            throw AppError(QStringLiteral("Refused frame: it is longer than %1 characters").arg(maxFrameCharacters));
        message = HubMessage::fromText(text);
    } catch (const AppError& e) {
        // The frame still counts as a sign of life.
        qWarning().noquote() << QStringLiteral("A hub message was dropped (%1 characters): %2").arg(text.size()).arg(e.text());
        return;
    }
    if (!message) return;  // a keep-alive
    // Frames without an id leave the last one standing, for the next reconnect.
    if (message->messageId) m_messageId = *message->messageId;
    if (message->init && m_expectInit) {
        m_expectInit = false;
        // Recorded as well as signalled: openTransport() may not be waiting for the signal yet and
        // then reads the flag.
        m_initReceived = true;
        Q_EMIT transportReady(true);
    }
    for (const HubMessage::Invocation& invocation : std::as_const(message->invocations)) {
        // Hub and method names are compared without regard to case; calls for other hubs or for
        // methods not subscribed to are passed over.
        if (invocation.hub.compare(m_hubName, Qt::CaseInsensitive) != 0) continue;
        if (!m_methods.contains(invocation.method, Qt::CaseInsensitive)) continue;
        // Looked up anew for each call, since a callback may detach itself between two of them.
        if (hubCallback) hubCallback(invocation.method, invocation.arguments);
    }
}

// A repeated status is not reported. The new one is stored before the callback runs, so status()
// called from inside it already agrees.
void HubConnection::setStatus(HubStatus status) {
    if (m_status == status) return;
    m_status = status;
    if (statusCallback) {
        auto callback = statusCallback;  // the callback may detach itself
        callback(status);
    }
}
