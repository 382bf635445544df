/*
 * Converts a Dojo transaction between JSON and its record, and decides from the result text
 * whether the transaction has ended. Polled and journaled replies both rely on that decision
 * before an outcome is taken from them.
 */
#include "payment/dojo/DojoPaymentDataModel.h"


namespace {
using JsonFields::field;
// The "notifications" key is the one required entry, and readEarlierAnswers() also uses its
// presence to tell a transaction from the answer to a sale request. The other members are
// optional, so a reply sent early in a sale can lack them.
constexpr auto transactionFields = std::tuple{
    field("amountBase", &DojoPaymentDataModel::amountBase),
    field("amountCashback", &DojoPaymentDataModel::amountCashback),
    field("amountGratuity", &DojoPaymentDataModel::amountGratuity),
    field("amountTotal", &DojoPaymentDataModel::amountTotal),
    field("applicationId", &DojoPaymentDataModel::applicationId),
    field("applicationLabel", &DojoPaymentDataModel::applicationLabel),
    field("authCode", &DojoPaymentDataModel::authCode),
    field("cardSchemeName", &DojoPaymentDataModel::cardSchemeName),
    field("cardHolderVerificationMethod", &DojoPaymentDataModel::cardHolderVerificationMethod),
    field("currency", &DojoPaymentDataModel::currency),
    field("dateOfExpiry", &DojoPaymentDataModel::dateOfExpiry),
    field("dateOfStart", &DojoPaymentDataModel::dateOfStart),
    field("location", &DojoPaymentDataModel::location),
    field("notifications", &DojoPaymentDataModel::notifications, DojoJson::RequiredTexts("A Dojo transaction")),
    field("paymentMethod", &DojoPaymentDataModel::paymentMethod),
    field("primaryAccountNumber", &DojoPaymentDataModel::primaryAccountNumber),
    field("primaryAccountNumberSequence", &DojoPaymentDataModel::primaryAccountNumberSequence),
    field("receiptLines", &DojoPaymentDataModel::receiptLines).leftOutWhenEmpty(),
    field("requestId", &DojoPaymentDataModel::requestId),
    field("transactionId", &DojoPaymentDataModel::transactionId),
    field("transactionNumber", &DojoPaymentDataModel::transactionNumber),
    field("transactionResult", &DojoPaymentDataModel::transactionResult),
    field("transactionTime", &DojoPaymentDataModel::transactionTime),
    field("transactionType", &DojoPaymentDataModel::transactionType),
    field("userMessage", &DojoPaymentDataModel::userMessage),
};
}  // namespace

// The body's shape is checked before any field is read, and the text given names the record in the
// failure.
DojoPaymentDataModel DojoPaymentDataModel::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A Dojo transaction");
    return JsonFields::read<DojoPaymentDataModel>(json, transactionFields);
}

Json DojoPaymentDataModel::toJson() const { return JsonFields::write(*this, transactionFields); }

// True means ended, not paid: "DECLINED" counts just as "SUCCESSFUL" does. The comparison is exact
// and case-sensitive, so "Successful" gives false. A result missing from this list counts as still
// running, so a new final result has to be added here.
bool DojoPaymentDataModel::isFinalResult(const std::optional<QString>& result) {
    if (!result) return false;
    for (const char* final : {"SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED", "DECLINED"})
        if (*result == QLatin1String(final)) return true;
    return false;
}
