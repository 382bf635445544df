#pragma once

#include "payment/SaleOutcome.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "payment/worldline/WorldLineTimResponse.h"
#include "util/Presence.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>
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
//
// No wait is unbounded and a charged sale is never dropped: the sale's connection is read
// until the cancel's answer is known; when the gateway ends the sale's connection, or stays
// silent past "worldlineTim/saleTimeoutSeconds", the client asks with "cancel;0", whose answer
// tells the outcome; a cancel left unanswered for "worldlineTim/cancelTimeoutSeconds" ends the
// sale as not confirmed.
class WorldLineTimGatewayClient : public WorldLineTimPaymentService {
public:
    explicit WorldLineTimGatewayClient(std::unique_ptr<ProcessLauncher> launcher);
    WorldLineTimGatewayClient();
    ~WorldLineTimGatewayClient() override;

    // The card terminal: the sale runs beside the progress dialog.
    QCoro::Task<void> startSale(qint64 cents, SaleOrder order) override;
    void cancelSale() override;
    std::optional<CardOutcome> saleOutcome() const override { return m_outcome.result(); }
    // A sale an earlier run left: the statuses in what its connections had received. A sale of
    // a connection that is gone cannot be asked for again.
    EarlierAnswers readEarlierAnswers(const JournaledSale& sale) const override;

    QCoro::Task<void> startPayment(double amount) override;
    QCoro::Task<void> cancel() override;
    void killProcessor() override;

    // Starts the gateway unless this run already did.
    QCoro::Task<void> startGateway();
    // A new sale connection replaces (and ends) the previous one. Right after the gateway was
    // started it may not listen yet: refused attempts are repeated until the time-out.
    QCoro::Task<void> connect();

    static WorldLineTimResponse convertResponseString(const QString& text) { return WorldLineTimResponse::fromText(text); }
    // "sale;" and ten times the shown amount in its shortest round-trip form with a point:
    // 12.50 gives sale;125.0, 19.99 gives sale;199.9.
    static QByteArray saleMessage(double amount);

    // The sale's bound passed, or the cancel's answer did not come: the handlers, for tests.
    void onSaleTimeout();
    void onCancelTimeout();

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
    // How long a sale may run without an outcome, and how long a cancel's answer may take.
    std::chrono::milliseconds saleTimeout;
    std::chrono::milliseconds cancelTimeout;
    // The quiet after which the bytes gathered on a connection are taken as a whole reply
    // ("worldlineTim/replyGapMs"): the gateway's replies have no terminator.
    std::chrono::milliseconds replyGap;
    // The most a connection gathers before a pause ("worldlineTim/maxReplyBytes").
    qsizetype maxReplyBytes;

private:
    // One whole reply received on a connection: display lines as progress text, or the
    // outcome once it has a status. A status on the cancel's connection is the cancel's
    // answer. A status that is none of the gateway's words decides nothing by itself: the
    // cancel's answer tells whether the card was charged.
    void handleReply(const QString& text, bool onCancelConnection);
    QCoro::Task<std::shared_ptr<TerminalSocket>> open(bool cancelConnection);
    // "cancel;0" on a connection of its own; the sale's connection stays and is read.
    QCoro::Task<void> sendCancel();
    // The sale's connection ended, or failed, before its outcome.
    void onSaleConnectionLost(TerminalSocket* socket);
    void stopWatching();

    std::unique_ptr<ProcessLauncher> m_launcher;
    bool m_gatewayStarted = false;
    bool m_awaitingGateway = false;  // started, not yet reached
    std::shared_ptr<TerminalSocket> m_socket;        // the sale's connection
    std::shared_ptr<TerminalSocket> m_cancelSocket;  // the cancel's connection
    SaleOutcome m_outcome{QStringLiteral("Worldline Tim Late Outcome")};
    QTimer m_saleTimer;
    QTimer m_cancelTimer;
    bool m_asking = false;  // a cancel was sent for the running sale and awaits its answer
    // A flow holds its connection while it waits on it. Last, so that it is the first to go.
    Presence m_presence;
};
