#pragma once

#include "payment/SaleOutcome.h"
#include "payment/dojo/DojoPaymentService.h"
#include "util/Presence.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

struct DojoTerminal;
struct DojoPaymentDataModel;
struct PaymentTypes;

// The client of the Dojo terminal service: availability check, sale, a poll once a second
// until the transaction has a final result, cancel. Built once per run from the payment type
// selected at that moment ("Address" and "Token" of its custom data); the terminal id and the
// currency are read from the selected payment type at every request.
//
// The access key goes only into the Authorization header: it is never logged or shown.
//
// A sale is followed for at most "dojo/saleTimeoutSeconds". When it cannot be followed any
// more (a poll fails, the bound passes) the transaction is cancelled before the sale is
// reported as failed; a cancel the service does not confirm leaves the transaction followed
// for "dojo/outcomeTimeoutSeconds" more, so a late success still counts as paid. A sale
// request that got no usable answer may have created a transaction the kiosk cannot name:
// that sale ends as not confirmed.
//
// A poll answer counts only for the sale it names (its "requestId"); one for another request
// is logged and decides nothing.
//
// A sale's flow waits on requests and pauses the client does not own: when the client goes
// (the kiosk ends) while one is under way, the flow unwinds as it resumes (KioskEnding),
// touching nothing of the client.
class DojoTerminalClient : public DojoPaymentService {
public:
    // Fails when the payment type has no usable "Address" (an http or https address) or no
    // "Token".
    explicit DojoTerminalClient(const std::optional<PaymentTypes>& selected);

    // The card terminal: the sale runs beside the progress dialog; when it ends, its own
    // result settles a sale it did not report otherwise.
    QCoro::Task<void> startSale(qint64 cents, SaleOrder order) override;
    void cancelSale() override;
    std::optional<CardOutcome> saleOutcome() const override { return m_outcome.result(); }
    // A sale an earlier run left: the transaction its answers name, read as they came; else
    // polled by its request id, and cancelled when it still runs (dojo/DojoEarlierSale.cpp).
    EarlierAnswers readEarlierAnswers(const JournaledSale& sale) const override;
    QCoro::Task<bool> followEarlierSale(QString requestId, qint64 cents) override;

    QCoro::Task<std::optional<bool>> startPayment(double amount) override;
    QCoro::Task<std::optional<bool>> cancel() override;

    QCoro::Task<DojoTerminal> checkStatus();
    QCoro::Task<std::optional<bool>> listenPaymentStatus();
    QCoro::Task<DojoPaymentDataModel> checkPaymentStatus();

    // In the order the service expects them.
    QList<QPair<QByteArray, QByteArray>> getDefaultHeaders() const;
    // Drops one trailing "/".
    static QString checkBaseUrl(const QString& address);
    // Major units to minor units, rounded to the nearest integer.
    static qint64 minorUnits(double amount);

    const QString& address() const { return m_address; }
    const std::optional<QString>& requestId() const { return m_requestId; }

    static inline const QString userName = QStringLiteral("VelmoPOS");

    // The pause between two polls.
    std::chrono::milliseconds pollInterval{1000};
    // How long a sale is followed, and how long after a cancel that was not confirmed.
    std::chrono::milliseconds saleTimeout;
    std::chrono::milliseconds outcomeTimeout;
    // No answer within this time fails the request (a stalled service must not keep the
    // customer in the progress dialog for ever).
    std::chrono::milliseconds requestTimeOut;

private:
    struct Reply {
        int status = 0;
        QByteArray body;
    };
    // One request to the service, logged under replyStage with the reply body; a reply of the
    // running sale is written to the sale journal first.
    QCoro::Task<Reply> send(QByteArray method, QString path, QByteArray body, QString replyStage, bool ofTheSale = false);
    QCoro::Task<void> followEarlier();
    // "/pac/terminals/" and the selected payment type's terminal id.
    QString terminalPath() const;
    QString transactionPath() const;
    QCoro::Task<void> runSale(double amount);
    QCoro::Task<void> cancelRequested();
    // Whether a poll's answer is this sale's: one that names another request decides nothing
    // and is logged ("Dojo Foreign Answer"), a charge in it as a charge of that request.
    bool answersThisSale(const DojoPaymentDataModel& transaction) const;
    // How an ended transaction ends the sale.
    static CardOutcome outcomeOf(const DojoPaymentDataModel& transaction);
    // Reports a transaction's final result; true when it was paid.
    bool settleWith(const DojoPaymentDataModel& transaction);
    // The sale cannot be followed as it was: cancel it, else follow it a while longer. True
    // when it turned out paid; the outcome is reported either way.
    QCoro::Task<bool> endUnfollowedSale(QString reason);
    // True when the service accepted the cancel of the running transaction.
    QCoro::Task<bool> cancelConfirmed();

    QString m_address;
    QString m_token;
    std::optional<QString> m_requestId;
    QByteArray m_lastJournaled;  // the sale's last reply written to the journal
    SaleOutcome m_outcome{QStringLiteral("Dojo Late Outcome")};
    // Last, so that it is the first to go.
    Presence m_presence;
};
