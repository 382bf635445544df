#pragma once

#include "payment/SaleOutcome.h"
#include "payment/ingenico/IngenicoAnswerReader.h"
#include "payment/ingenico/IngenicoPaymentService.h"
#include "util/JsonRead.h"
#include "util/Presence.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

struct PaymentTypes;
struct ProductModel;
class TerminalSocket;

// The card bridge's client: every sale opens a new connection to the bridge (host and port
// are the settings "ingenico/host" and "ingenico/port"), writes the basket lines and the
// payment request, and turns the bridge's answers into the payment state: an answer holding
// "999*" is paid, one holding "666*" is not. Nothing is ever sent to stop a running sale, and
// the bridge answers only on the sale's connection: when it ends that connection, stays silent
// past "ingenico/answerTimeoutSeconds", or does not answer within "ingenico/cancelGraceSeconds"
// of a cancel, the sale ends as not confirmed (the card may have been charged).
class IngenicoBridgeClient : public IngenicoPaymentService {
public:
    IngenicoBridgeClient();
    ~IngenicoBridgeClient() override;

    // The card terminal: the sale of the order runs beside the progress dialog.
    QCoro::Task<void> startSale(qint64 cents, SaleOrder order) override;
    void cancelSale() override;
    std::optional<CardOutcome> saleOutcome() const override { return m_outcome.result(); }
    // A sale an earlier run left: the markers in what its connection had received. The bridge
    // answers only on that connection, so nothing can be asked again.
    EarlierAnswers readEarlierAnswers(const JournaledSale& sale) const override;

    QCoro::Task<void> startPayment() override;
    // Sells the order: its lines, its total, described by its payment type.
    QCoro::Task<void> startPayment(SaleOrder order);
    QCoro::Task<void> cancel() override;

    // A new connection to the bridge replaces (and ends) the previous sale's one.
    QCoro::Task<void> connect();
    QCoro::Task<void> _sendProducts(QList<ProductModel> lines, double total);
    QCoro::Task<void> _sendPayment(double total, std::optional<PaymentTypes> paymentType);
    // What the sale's connection has received is searched for the markers (IngenicoAnswerReader):
    // status 3 on "999*", else status 4 on "666*", else nothing yet.
    void handleAnswer(const IngenicoAnswerReader::Result& read);
    // The text the sale's connection has received since the last marker.
    QString pendingAnswer() const { return m_reader ? m_reader->pending() : QString(); }
    // The wait for the answer is over (its bound, or the grace after a cancel).
    void onAnswerTimeout();
    bool waitingForAnswer() const { return m_answerTimer.isActive(); }

    QString host;
    quint16 port;
    std::chrono::milliseconds connectTimeout{60'000};
    std::chrono::milliseconds writeTimeout{10'000};
    // How long the bridge may take to report a sale, and how much longer after a cancel.
    std::chrono::milliseconds answerTimeout;
    std::chrono::milliseconds cancelGrace;

private:
    QCoro::Task<void> send(QByteArray frame);
    void onConnectionLost(TerminalSocket* socket, const QString& why);
    void stopWaiting();

    std::shared_ptr<TerminalSocket> m_socket;
    std::shared_ptr<IngenicoAnswerReader> m_reader;  // the sale's connection's
    SaleOutcome m_outcome{QStringLiteral("Ingenico Late Outcome")};
    QTimer m_answerTimer;
    bool m_paymentSent = false;     // the payment frame of the running sale is out
    bool m_cancelRequested = false;
    // A sale's flow holds its connection while it waits on it. Last, so that it is the first to go.
    Presence m_presence;
};
