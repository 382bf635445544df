/*
 * Publishes a failed payment status and then throws the same text.
 */
#include "payment/MissingPaymentClient.h"

#include "app/GVariables.h"
#include "state/PaymentProvider.h"
#include "util/AppError.h"

QCoro::Task<void> failWithoutPaymentClient(QString terminalKind) {
    const QString text = QStringLiteral("No %1 terminal client is available in this kiosk").arg(terminalKind);
    TransactionStatus failed;
    failed.status = TransactionStatus::Failed;
    failed.message = text;
    GVariables::paymentProvider().setTransactionStatus(failed);
    throw AppError(text);
    // Not reached, but it makes this function a coroutine, so the error surfaces when the task is
    // awaited.
    co_return;
}
