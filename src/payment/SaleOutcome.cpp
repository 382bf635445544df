#include "payment/SaleOutcome.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "state/PaymentProvider.h"

namespace {

QCoro::Task<void> logDropped(QString stage, QString description) {
    LogModel event;
    event.stage = std::move(stage);
    event.description = std::move(description);
    co_await GVariables::logService().sendLog(std::move(event));
}

}  // namespace

bool SaleOutcome::settle(TransactionStatus record) {
    if (m_state == State::Settled) {
        const QString dropped = QStringLiteral("Status %1 (%2) after the sale had ended; the first outcome stands")
                                    .arg(record.status)
                                    .arg(record.message.value_or(QString()));
        detached(logDropped(m_lateStage, dropped), m_lateStage);
        return false;
    }
    if (m_state == State::Running) m_state = State::Settled;
    GVariables::paymentProvider().setTransactionStatus(std::move(record));
    return true;
}

bool SaleOutcome::paid(const QString& message, std::shared_ptr<const CCVCardServiceResponse> card,
                       std::optional<QString> approvedAmount) {
    TransactionStatus record;
    record.status = TransactionStatus::Paid;
    record.message = message;
    record.ccvResponse = std::move(card);
    record.approvedAmount = std::move(approvedAmount);
    return settle(std::move(record));
}

bool SaleOutcome::failed(const std::optional<QString>& message) {
    TransactionStatus record;
    record.status = TransactionStatus::Failed;
    record.message = message;
    return settle(std::move(record));
}

bool SaleOutcome::unconfirmed(const QString& reason) {
    TransactionStatus record;
    record.status = TransactionStatus::Failed;
    record.message = unconfirmedText(reason);
    record.outcomeUnknown = true;
    return settle(std::move(record));
}

QString SaleOutcome::unconfirmedText(const QString& reason) {
    return QStringLiteral("The card terminal did not confirm the payment (%1). If your card was charged, the cashier will help you.")
        .arg(reason);
}
