#pragma once

#include "core/RouteHandle.h"
#include "payment/SaleOutcome.h"
#include "payment/ccv/CCVCardServiceResponse.h"
#include "payment/ccv/CCVPaymentService.h"
#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvFrameReader.h"
#include "payment/ccv/ServiceResponse.h"
#include "payment/ccv/UnkownTransactionModel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class CcvDeviceChannel;
class QTcpSocket;

// The kiosk's client of a CCV card terminal. Every request goes on a TCP connection of its
// own to the selected payment type's terminal, which answers and closes it; the terminal's
// requests for the kiosk's display and printers arrive meanwhile on the device channel. It
// runs the sale, the cancel, the recovery when an exchange ends without a usable answer
// (repeat last message), the ticket reprint the terminal asks for, and the status check
// before an order. Only the state of its connections is kept.
//
// Once a card payment is out the sale ends only with the terminal's outcome: its answer, or,
// when its connection ends or fails without one, the answer to a repeat-last-message request,
// read like the card answer itself. A card payment left unanswered for "ccv/saleTimeoutSeconds"
// is asked for the same way; the terminal is asked "ccv/outcomeQueries" times, one
// "ccv/outcomeQueryIntervalSeconds" apart, before the sale ends as not confirmed.
class CcvTerminalClient : public QObject, public CCVPaymentService {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultConnectTimeout{5000};
    static constexpr std::chrono::milliseconds defaultReprintWait{4000};
    static constexpr int defaultMaxSilentRecoveries = 10;

    explicit CcvTerminalClient(QObject* parent = nullptr);
    ~CcvTerminalClient() override;

    QCoro::Task<void> startSale(qint64 cents, SaleOrder order) override;
    void cancelSale() override;
    std::optional<CardOutcome> saleOutcome() const override { return m_outcome.result(); }
    // A sale an earlier run left: its card answer, or a repeat of it, as received; asked again
    // with repeat-last-message requests, as for a lost answer (ccv/CcvEarlierSale.cpp).
    EarlierAnswers readEarlierAnswers(const JournaledSale& sale) const override;
    QCoro::Task<bool> followEarlierSale(QString requestId, qint64 cents) override;

    QCoro::Task<void> startPayment(double amount) override;
    QCoro::Task<void> cancelPayment() override;
    QCoro::Task<void> printLastTicket() override;
    QCoro::Task<void> printLastTicketBeforePayment() override;
    QCoro::Task<void> checkCCVTerminalStatus(std::optional<PaymentTypes> lastPaymentType) override;
    QCoro::Task<void> checkCCVTerminalStatus(PaymentTypes lastPaymentType, QPointer<RouteHandle> paymentTypeDialog) override;
    using CCVPaymentService::checkCCVTerminalStatus;

    // Time-outs and limits; tests shorten them.
    std::chrono::milliseconds connectTimeout = defaultConnectTimeout;
    // The wait after a ticket reprint before the loading dialog closes.
    std::chrono::milliseconds reprintWait = defaultReprintWait;
    // Repeats started in a row for connections that ended without an answer (or failed while
    // repeating); a terminal that keeps doing so is not asked again without end.
    int maxSilentRecoveries = defaultMaxSilentRecoveries;
    // The page a ready terminal opens: the main screen.
    std::function<RouteSpec()> mainScreenRoute;
    // The bounds of a sale's outcome (see above).
    std::chrono::milliseconds saleTimeout;
    int outcomeQueries;
    std::chrono::milliseconds outcomeQueryInterval;

    // The listening socket for the terminal's device requests (its port and 50-second repeat
    // timer can be set there).
    CcvDeviceChannel& deviceChannel() { return *m_channel; }
    void setDocuments(CcvDocuments documents) { m_documents = std::move(documents); }

    // The connection state, for the payment flow's tests.
    const std::optional<QString>& lastRequestId() const { return m_lastRequestId; }
    int recoveryCount() const { return m_recoveryCount; }
    int statusCheckCount() const { return m_statusCheckCount; }
    const std::optional<UnkownTransactionModel>& unknownTransaction() const { return m_unknownTransaction; }
    QTcpSocket* terminalSocket() const;
    int openRequestConnections() const { return static_cast<int>(m_connections.size()); }

    // The handler of a failure on an open request connection (the terminal closing it is its
    // normal end, not a failure).
    void onRequestError(QTcpSocket* socket, const QString& error);
    // The timers' handlers: the card answer is overdue; a repeat's answer is overdue.
    void onSaleTimeout();
    void onOutcomeQueryTimeout();
    // A card payment is out and its outcome not known yet.
    bool followingSale() const { return m_sale.has_value() && m_outcome.running(); }

    // The callbacks of one exchange, all optional: connection milestones, every text (failures
    // and answers), and the answer of the kind the request expects.
    struct Callbacks {
        std::function<void(const QString&)> status;
        std::function<void(const QString&)> message;
        std::function<QCoro::Task<void>(CCVCardServiceResponse)> cardResponse;
        std::function<QCoro::Task<void>(ccv::ServiceResponse)> serviceResponse;
    };
    // Socket failures carry this word so that the status check tells them from other texts.
    static inline const QString socketFailureMark = QStringLiteral("SocketException");

private:
    struct RequestConnection {
        QString requestId;
        QString type;
        Callbacks callbacks;
        CcvFrameReader reader;
        bool receivedData = false;
        bool cardAnswerRead = false;  // a readable card service answer came on it
    };
    // The running sale: its card payment and how its outcome is being asked for.
    struct Sale {
        QString requestId;
        QPointer<QTcpSocket> connection;  // the card payment's connection while it is open
        bool asking = false;              // the terminal is asked for the outcome
        int queries = 0;
    };

    // A sale of this run the terminal may still answer for: kept so that a new sale never
    // takes its RequestID, and so that a late charge is reported under the sale it names.
    struct PastSale {
        QString requestId;
        qint64 cents = 0;
        bool paid = false;  // the sale was reported paid (its ticket was tried)
    };
    static constexpr int recentSalesKept = 100;

    QCoro::Task<bool> checkTerminalConnection();
    // A new sale begins: the previous one's connections and callbacks end with it, so that
    // nothing it left behind can answer for the new one.
    void endPreviousSale();
    // RequestIDs a new card payment must not take.
    QSet<QString> awaitedRequestIds() const;
    // Whether a card answer names the request of the connection it came on, from this kiosk.
    static bool belongsTo(const CCVCardServiceResponse& answer, const RequestConnection& connection);
    // An answer for another request: logged, and when it says a card was charged, reported for
    // the staff under the sale it names; it decides nothing for the running sale.
    void foreignAnswer(const CCVCardServiceResponse& answer, const RequestConnection& connection);
    // An answer outside the running sale that says a card was charged: the staff find it in
    // the log, under the sale it names when that is one of this kiosk's.
    void reportStrayCharge(const CCVCardServiceResponse& answer);
    // The running sale's card was charged: the answer ends it as paid.
    void reportPaid(const CCVCardServiceResponse& answer);
    QCoro::Task<void> sendCardServiceRequest(double amount, Callbacks callbacks);
    QCoro::Task<void> sendDataToTerminal(QString requestId, QString type, QString document, Callbacks callbacks);
    QCoro::Task<QTcpSocket*> openRequestConnection(QString requestId, QString type, Callbacks callbacks);
    void onRequestData(QTcpSocket* socket);
    void onRequestEnd(QTcpSocket* socket);
    // True when the frame held a card service answer.
    bool dataListener(const QByteArray& frame, const RequestConnection& connection);
    QCoro::Task<void> dataListenerChecker(CCVCardServiceResponse answer, QString type, QString requestId);
    // Whether an exchange belongs to the running sale: its card payment, or a repeat of it.
    bool isSaleExchange(const QString& type, const QString& requestId) const;
    // The card payment's connection ended or failed without a usable answer.
    void saleAnswerLost();
    void askForOutcome();
    // A repeat answer for the running sale: its original header says how the sale ended.
    void judgeRecoveredSale(const CCVCardServiceResponse& answer);
    void endSale();
    QCoro::Task<void> checkPaymentResponse(CCVCardServiceResponse answer);
    void closeRequestConnection(QTcpSocket* socket);
    void startSilentRecovery(const QString& requestId);
    QCoro::Task<void> recovery(std::optional<QString> requestId);
    QCoro::Task<void> repeatLastMessage(std::optional<QString> requestId, std::function<QCoro::Task<void>(CCVCardServiceResponse)> response);
    QCoro::Task<void> ticketRePrint(QString requestId, std::function<QCoro::Task<void>(CCVCardServiceResponse)> response);
    void resetUnknownTransaction() { m_unknownTransaction.reset(); }

    QCoro::Task<void> getStatus(Callbacks callbacks);
    QCoro::Task<void> runStatusCheck(bool fromPaymentTypeDialog, QPointer<RouteHandle> paymentTypeDialog);
    void onStatusMessage(QString text, QPointer<RouteHandle> paymentTypeDialog);
    QCoro::Task<void> onStatusAnswer(ccv::ServiceResponse answer, bool fromPaymentTypeDialog);

    // The full-screen loading dialog of a reprint: opened and closed by its own handle.
    QPointer<RouteHandle> openLoadingDialog();
    // Waits on the event loop; never resumes once the client is gone.
    QCoro::Task<void> wait(std::chrono::milliseconds duration);

    CcvDeviceChannel* m_channel = nullptr;
    CcvDocuments m_documents;
    QPointer<QTcpSocket> m_terminalSocket;
    std::map<QTcpSocket*, std::unique_ptr<RequestConnection>> m_connections;
    int m_recoveryCount = 0;
    int m_silentRecoveries = 0;
    int m_statusCheckCount = 0;
    std::optional<UnkownTransactionModel> m_unknownTransaction;
    std::optional<QString> m_lastRequestId;
    // The amount of the sale started last: a sale after a ticket reprint asks for it again.
    double m_saleAmount = 0.0;
    std::optional<Sale> m_sale;
    QList<PastSale> m_recentSales;
    SaleOutcome m_outcome{QStringLiteral("CCV Late Outcome")};
    QTimer m_saleTimer;
    QTimer m_queryTimer;
};
