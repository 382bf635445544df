#include "payment/ccv/CcvPaymentStateSink.h"

#include "core/GVariables.h"
#include "models/CurrentLanguageModel.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/TransactionStatus.h"

void CcvPaymentStateSink::transactionStatus(int status, const std::optional<QString>& message) {
    // A new record with every field set: a progress report carries no card answer.
    TransactionStatus report;
    report.message = message;
    report.status = status;
    GVariables::paymentProvider().setTransactionStatus(std::move(report));
}

void CcvPaymentStateSink::inProgressText(const QString& text) { GVariables::paymentProvider().changeInProgressText(text); }

void CcvPaymentStateSink::errorText(const QString& text) { GVariables::paymentProvider().changeErrorText(text); }

QString CcvPaymentStateSink::inProgressCatalogueText() const {
    return GVariables::languageProvider().currentLanguage().inProgress;
}
