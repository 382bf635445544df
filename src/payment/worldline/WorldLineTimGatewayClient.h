#pragma once

#include "payment/worldline/WorldLineTimPaymentService.h"
#include "payment/worldline/WorldLineTimResponse.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class ProcessLauncher;
class TerminalSocket;

// The card gateway's client. The gateway is a program beside the kiosk's executable (the
// setting "worldlineTim/gatewayProgram", relative to the executable's folder), started at the
// first sale of the run and stopped by killProcessor(). Every sale and every cancel opens a
// new connection to it ("worldlineTim/host", "worldlineTim/port") and sends one message,
// "sale;<amount x 10>" or "cancel;0"; its "key;value" replies become the progress text and the
// outcome in the payment state.
class WorldLineTimGatewayClient : public WorldLineTimPaymentService {
public:
    explicit WorldLineTimGatewayClient(std::unique_ptr<ProcessLauncher> launcher);
    WorldLineTimGatewayClient();
    ~WorldLineTimGatewayClient() override;

    QCoro::Task<void> startPayment(double amount) override;
    QCoro::Task<void> cancel() override;
    void killProcessor() override;

    // Starts the gateway unless this run already did.
    QCoro::Task<void> startGateway();
    // A new connection replaces (and ends) the previous one. Right after the gateway was
    // started it may not listen yet: refused attempts are repeated until the time-out.
    QCoro::Task<void> connect();
    // One received chunk: display lines as progress text, or the outcome once it has a status.
    void handleReply(const QByteArray& chunk);

    static WorldLineTimResponse convertResponseString(const QString& text) { return WorldLineTimResponse::fromText(text); }
    // "sale;" and ten times the amount in its shortest round-trip form with a point: 125.0.
    static QByteArray saleMessage(double amount);

    bool gatewayStarted() const { return m_gatewayStarted; }
    ProcessLauncher& launcher() const { return *m_launcher; }

    QString host;
    quint16 port;
    QString gatewayProgram;  // full path
    QStringList gatewayArguments{QStringLiteral(" start ")};
    std::chrono::milliseconds connectTimeout{60'000};
    std::chrono::milliseconds writeTimeout{10'000};
    std::chrono::milliseconds closeTimeout{5'000};
    std::chrono::milliseconds startRetryInterval{500};

private:
    std::unique_ptr<ProcessLauncher> m_launcher;
    bool m_gatewayStarted = false;
    bool m_awaitingGateway = false;  // started, not yet reached
    std::shared_ptr<TerminalSocket> m_socket;
};
