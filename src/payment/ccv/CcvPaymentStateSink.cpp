/*
 * Passes each report straight to the payment provider and keeps nothing itself, so one sink can
 * serve sale after sale.
 */
#include "payment/ccv/CcvPaymentStateSink.h"

#include "core/GVariables.h"
#include "models/CurrentLanguageModel.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/TransactionStatus.h"

void CcvPaymentStateSink::transactionStatus(int status, const std::optional<QString>& message) {
    GVariables::paymentProvider().setStatus(status, message);
}

void CcvPaymentStateSink::inProgressText(const QString& text) { GVariables::paymentProvider().changeInProgressText(text); }

void CcvPaymentStateSink::errorText(const QString& text) { GVariables::paymentProvider().changeErrorText(text); }

// Overrides the fixed English default of the base class; looked up on every call, so a language
// change shows at once.
QString CcvPaymentStateSink::inProgressCatalogueText() const {
    return GVariables::languageProvider().currentLanguage().inProgress;
}
