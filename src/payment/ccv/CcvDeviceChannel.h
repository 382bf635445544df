#pragma once

#include "core/KioskSettings.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrameReader.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

class QTcpServer;
class QTcpSocket;
class CcvProgressSink;

// The listening socket on which the terminal addresses the kiosk's devices during a sale:
// cashier display texts and receipt texts for a printer and a journal printer, one device or
// several in one request. Every device named is answered with success, one Output each in the
// request's order; display texts become the payment's progress text and status 1/2 reports,
// card texts its error text, and receipts are logged (the kiosk does not print them). A message
// that cannot be read or names no device is logged and answered with "Failure" where its
// RequestID can be read; where it cannot, the request is logged as not answered. A watchdog asks for recovery when the terminal falls silent after a
// device request.
class CcvDeviceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 defaultPort = KioskSettings::defaultNumber(KioskSetting::CcvDevicePort);
    static constexpr std::chrono::milliseconds defaultDeviceTimeout{50000};

    // Reads the port from the setting "ccv/devicePort" (defaultPort when unset or out of range).
    explicit CcvDeviceChannel(QObject* parent = nullptr);
    ~CcvDeviceChannel() override;

    // Where to listen: every IPv4 interface unless a test narrows it.
    void setListenAddress(const QHostAddress& address) { m_listenAddress = address; }
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // The terminal's address (an address or a host name) as configured for the selected
    // payment type; only connections from it are accepted. Read at every connection.
    void setTerminalAddress(std::function<QString()> source) { m_terminalAddress = std::move(source); }
    // Where progress is reported; the payment state (CcvPaymentStateSink) by default.
    void setProgressSink(CcvProgressSink* sink) { m_sink = sink; }
    // Started with the RequestID of the last device request when the watchdog fires.
    void setRecovery(std::function<void(const QString& requestId)> recovery) { m_recovery = std::move(recovery); }
    void setDeviceTimeout(std::chrono::milliseconds timeout) { m_deviceTimeout = timeout; }
    std::chrono::milliseconds deviceTimeout() const { return m_deviceTimeout; }

    // Listens on the device port; true when listening (also when it already was, or when
    // another channel of this kiosk listens on that port). A failure is logged and answers
    // false, and the next call tries again; listenFailure() then says why, naming the port.
    QCoro::Task<bool> createServer();
    bool serverCreated() const { return m_serverCreated; }
    quint16 serverPort() const;
    const QString& listenFailure() const { return m_failure; }

    bool deviceTimerActive() const { return m_deviceTimer.isActive(); }
    // The watchdog's handler: the terminal stayed silent after a device request.
    void onDeviceTimeout();

    int openConnections() const { return static_cast<int>(m_connections.size()); }

private:
    void onNewConnection();
    void admit(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, const QString& why);
    void accept(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void handleFrame(QTcpSocket* socket, const QByteArray& frame);
    void rearmDeviceTimer(const std::optional<QString>& requestId);
    void cancelDeviceTimer();
    // A message that cannot be read or answered whole still gets OverallResult "Failure" when
    // its start names a RequestID, so that the terminal does not wait out its time-out; the
    // log says why when it names none.
    void answerFailure(QTcpSocket* socket, const QByteArray& payload, const QStringList& targets);
    QByteArray sendDeviceResponse(const CcvDocuments::DeviceAnswer& answer);

    QTcpServer* m_server = nullptr;
    bool m_serverCreated = false;
    QString m_failure;
    QHostAddress m_listenAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 m_port = defaultPort;
    std::function<QString()> m_terminalAddress;
    CcvProgressSink* m_sink = nullptr;
    std::function<void(const QString&)> m_recovery;
    std::chrono::milliseconds m_deviceTimeout = defaultDeviceTimeout;
    QTimer m_deviceTimer;
    std::optional<QString> m_timerRequestId;
    std::map<QTcpSocket*, CcvFrameReader> m_connections;  // accepted connections, each with its own frames
};
