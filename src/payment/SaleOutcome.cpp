/*
 * Turns a terminal client's reports into the one outcome of a card sale. Each kind of report
 * builds two views of the same event, a TransactionStatus for the payment state and a CardOutcome
 * for the sale, and hands both to settle. That gate keeps and journals the first outcome of a
 * running sale and publishes its status; once the sale has settled, it only logs.
 */
#include "payment/SaleOutcome.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "state/PaymentProvider.h"

namespace {

// The texts are taken by value because the task runs detached and may outlive the strings settle
// passed in.
QCoro::Task<void> logDropped(QString stage, QString description) {
    LogModel event;
    event.stage = std::move(stage);
    event.description = std::move(description);
    co_await GVariables::logService().sendLog(std::move(event));
}

CardOutcome outcomeOf(CardOutcome::Kind kind, const std::optional<QString>& message) {
    CardOutcome outcome;
    outcome.kind = kind;
    outcome.message = message;
    return outcome;
}

}  // namespace

bool SaleOutcome::settle(TransactionStatus record, CardOutcome outcome) {
    if (m_state == State::Settled) {
        const QString dropped = QStringLiteral("Status %1 (%2) after the sale had ended; the first outcome stands")
                                    .arg(record.status)
                                    .arg(record.message.value_or(QString()));
        detached(logDropped(m_lateStage, dropped), m_lateStage);
        return false;
    }
    // An idle object skips this block: without a begun sale nothing is kept or journalled, yet the
    // status still goes out below.
    if (m_state == State::Running) {
        // Set before the status is published, so a further report made in reaction to it is
        // already dropped.
        m_state = State::Settled;
        m_result = std::move(outcome);
        // On the disk before anything acts on it: the progress dialog closes a moment later.
        if (SaleJournal* journal = SaleJournal::ofThisRun()) journal->terminalReported(*m_result);
    }
    GVariables::paymentProvider().setTransactionStatus(std::move(record));
    return true;
}

// ccvResponse goes only into the published status, approvedAmount and card only into the kept
// outcome.
bool SaleOutcome::paid(const QString& message, std::shared_ptr<const CCVCardServiceResponse> ccvResponse,
                       std::optional<QString> approvedAmount, std::optional<CardData> card) {
    TransactionStatus record;
    record.status = TransactionStatus::Paid;
    record.message = message;
    record.ccvResponse = std::move(ccvResponse);
    CardOutcome outcome = outcomeOf(CardOutcome::Kind::Paid, message);
    outcome.approvedAmount = std::move(approvedAmount);
    outcome.card = std::move(card);
    return settle(std::move(record), std::move(outcome));
}

bool SaleOutcome::failed(const std::optional<QString>& message) {
    TransactionStatus record;
    record.status = TransactionStatus::Failed;
    record.message = message;
    CardOutcome outcome = outcomeOf(CardOutcome::Kind::Declined, message);
    return settle(std::move(record), std::move(outcome));
}

// The payment state sees the same Failed as for a decline; only the outcome's kind tells the two
// apart.
bool SaleOutcome::cancelled(const QString& message) {
    TransactionStatus record;
    record.status = TransactionStatus::Failed;
    record.message = message;
    CardOutcome outcome = outcomeOf(CardOutcome::Kind::Cancelled, message);
    return settle(std::move(record), std::move(outcome));
}

bool SaleOutcome::unconfirmed(const QString& reason) {
    TransactionStatus record;
    record.status = TransactionStatus::Failed;
    record.message = unconfirmedText(reason);
    // The status is Failed here too, so this flag is what tells the payment state that the card
    // may have been charged.
    record.outcomeUnknown = true;
    CardOutcome outcome = outcomeOf(CardOutcome::Kind::Unknown, record.message);
    return settle(std::move(record), std::move(outcome));
}

QString SaleOutcome::unconfirmedText(const QString& reason) {
    return QStringLiteral("The card terminal did not confirm the payment (%1). If your card was charged, the cashier will help you.")
        .arg(reason);
}
