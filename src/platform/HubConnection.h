#pragma once

#include "platform/HubStatus.h"
#include "util/JsonRead.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWebSocket;

// Our client of the message server's real-time hub, speaking the classic protocol 1.5 over a
// WebSocket: negotiate, connect (the server's init message), start; then keep-alive frames
// "{}" and hub messages {"C":..,"M":[{"H":hub,"M":method,"A":[..]}]}. Silence beyond the
// keep-alive time-out means the transport is lost: one reconnect is tried, and when it fails
// the connection is disconnected for good.
class HubConnection : public QObject {
    Q_OBJECT
public:
    // baseUrl ends with "/"; the protocol's paths ("signalr/...") are appended to it.
    HubConnection(QUrl baseUrl, QString hubName, QStringList methods, QObject* parent = nullptr);
    ~HubConnection() override;

    // Every status change; detach by assigning an empty function.
    std::function<void(HubStatus)> statusCallback;
    // Every hub message for one of the subscribed methods.
    std::function<void(const QString& method, const Json& arguments)> hubCallback;

    // Negotiates, opens the transport, waits for the init message and starts the connection.
    // Fails (AppError) when any step fails; the status is then "disconnected".
    QCoro::Task<void> connect();
    // Ends the connection; the status becomes "disconnected". Nothing happens after that.
    void stop();

    HubStatus status() const { return m_status; }
    QString connectionId() const { return m_connectionId; }

    // From the negotiate answer, kept within these bounds; a test may shorten them after negotiate.
    static constexpr std::chrono::milliseconds shortestTimeOut{100};
    static constexpr std::chrono::seconds longestTimeOut{120};
    std::chrono::milliseconds keepAliveTimeOut{20000};
    std::chrono::milliseconds transportConnectTimeOut{5000};
    // Bounds each HTTP step of the protocol.
    std::chrono::milliseconds requestTimeOut{30000};
    // The hub's frames are notifications of a few hundred bytes; a longer one is dropped
    // unread, so no frame holds the user-interface thread for long.
    qsizetype maxFrameCharacters = 1024 * 1024;

    // The keep-alive watch, run by a timer: slow connection after two thirds of the
    // keep-alive time-out without a frame, transport lost after all of it.
    void checkKeepAlive();
    // The transport went away while the connection was meant to be up.
    void onTransportLost();

Q_SIGNALS:
    // The socket opened (true) or failed to (false).
    void socketOpened(bool opened);
    // The server's init message arrived (true) or the transport went away (false).
    void transportReady(bool ready);

private:
    QUrl protocolUrl(const QString& path, bool socket) const;
    QCoro::Task<Json> getJson(QUrl url);
    QCoro::Task<bool> openTransport(const QString& path, bool waitForInit);
    QCoro::Task<void> reconnect();
    void onMessage(const QString& text);
    void setStatus(HubStatus status);
    void abortOnServer();

    QUrl m_baseUrl;
    QString m_hubName;
    QStringList m_methods;
    QString m_connectionData;
    QString m_connectionToken;
    QString m_connectionId;
    QString m_messageId;
    QWebSocket* m_socket;
    QTimer m_keepAliveWatch;
    QElapsedTimer m_lastFrame;
    HubStatus m_status = HubStatus::Disconnected;
    bool m_started = false;
    bool m_stopped = false;
    bool m_reconnecting = false;
    bool m_slowReported = false;
    bool m_expectInit = false;
    bool m_initReceived = false;
    int m_transportId = 0;
};
