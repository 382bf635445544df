#include "payment/dojo/DojoPaymentDataModel.h"

#include "util/AppError.h"

DojoPaymentDataModel DojoPaymentDataModel::fromJson(const Json& json) {
    JsonRead::requireObject(json, "A Dojo transaction");
    DojoPaymentDataModel t;
    t.amountBase = JsonRead::integer(json, "amountBase");
    t.amountCashback = JsonRead::integer(json, "amountCashback");
    t.amountGratuity = JsonRead::integer(json, "amountGratuity");
    t.amountTotal = JsonRead::integer(json, "amountTotal");
    t.applicationId = JsonRead::text(json, "applicationId");
    t.applicationLabel = JsonRead::text(json, "applicationLabel");
    t.authCode = JsonRead::text(json, "authCode");
    t.cardSchemeName = JsonRead::text(json, "cardSchemeName");
    t.cardHolderVerificationMethod = JsonRead::text(json, "cardHolderVerificationMethod");
    t.currency = JsonRead::text(json, "currency");
    t.dateOfExpiry = JsonRead::text(json, "dateOfExpiry");
    t.dateOfStart = JsonRead::text(json, "dateOfStart");
    t.location = JsonRead::text(json, "location");
    std::optional<QStringList> notifications = DojoJson::textList(json, "notifications");
    if (!notifications) throw AppError(QStringLiteral("A Dojo transaction has no \"notifications\""));
    t.notifications = std::move(*notifications);
    t.paymentMethod = JsonRead::text(json, "paymentMethod");
    t.primaryAccountNumber = JsonRead::text(json, "primaryAccountNumber");
    t.primaryAccountNumberSequence = JsonRead::text(json, "primaryAccountNumberSequence");
    if (const std::optional<Json> lines = JsonRead::object(json, "receiptLines")) t.receiptLines = ReceiptLines::fromJson(*lines);
    t.requestId = JsonRead::text(json, "requestId");
    t.transactionId = JsonRead::text(json, "transactionId");
    t.transactionNumber = JsonRead::text(json, "transactionNumber");
    t.transactionResult = JsonRead::text(json, "transactionResult");
    t.transactionTime = JsonRead::text(json, "transactionTime");
    t.transactionType = JsonRead::text(json, "transactionType");
    t.userMessage = JsonRead::text(json, "userMessage");
    return t;
}

Json DojoPaymentDataModel::toJson() const {
    Json json = Json::object();
    json["amountBase"] = jsonOrNull(amountBase);
    json["amountCashback"] = jsonOrNull(amountCashback);
    json["amountGratuity"] = jsonOrNull(amountGratuity);
    json["amountTotal"] = jsonOrNull(amountTotal);
    json["applicationId"] = jsonOrNull(applicationId);
    json["applicationLabel"] = jsonOrNull(applicationLabel);
    json["authCode"] = jsonOrNull(authCode);
    json["cardSchemeName"] = jsonOrNull(cardSchemeName);
    json["cardHolderVerificationMethod"] = jsonOrNull(cardHolderVerificationMethod);
    json["currency"] = jsonOrNull(currency);
    json["dateOfExpiry"] = jsonOrNull(dateOfExpiry);
    json["dateOfStart"] = jsonOrNull(dateOfStart);
    json["location"] = jsonOrNull(location);
    json["notifications"] = DojoJson::textArray(notifications);
    json["paymentMethod"] = jsonOrNull(paymentMethod);
    json["primaryAccountNumber"] = jsonOrNull(primaryAccountNumber);
    json["primaryAccountNumberSequence"] = jsonOrNull(primaryAccountNumberSequence);
    if (receiptLines) json["receiptLines"] = receiptLines->toJson();
    json["requestId"] = jsonOrNull(requestId);
    json["transactionId"] = jsonOrNull(transactionId);
    json["transactionNumber"] = jsonOrNull(transactionNumber);
    json["transactionResult"] = jsonOrNull(transactionResult);
    json["transactionTime"] = jsonOrNull(transactionTime);
    json["transactionType"] = jsonOrNull(transactionType);
    json["userMessage"] = jsonOrNull(userMessage);
    return json;
}

bool DojoPaymentDataModel::isFinalResult(const std::optional<QString>& result) {
    if (!result) return false;
    for (const char* final : {"SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED", "DECLINED"})
        if (*result == QLatin1String(final)) return true;
    return false;
}
