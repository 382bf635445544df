#pragma once

#include "payment/dojo/ReceiptLines.h"
#include "util/JsonRead.h"

#include <QString>
#include <QStringList>
#include <optional>

// One Dojo transaction as the service reports it while it runs and when it has ended.
// Amounts are in minor units. "notifications" is required (it may be empty).
struct DojoPaymentDataModel {
    std::optional<qint64> amountBase;
    std::optional<qint64> amountCashback;
    std::optional<qint64> amountGratuity;
    std::optional<qint64> amountTotal;
    std::optional<QString> applicationId;
    std::optional<QString> applicationLabel;
    std::optional<QString> authCode;
    std::optional<QString> cardSchemeName;
    std::optional<QString> cardHolderVerificationMethod;
    std::optional<QString> currency;
    std::optional<QString> dateOfExpiry;
    std::optional<QString> dateOfStart;
    std::optional<QString> location;
    QStringList notifications;
    std::optional<QString> paymentMethod;
    std::optional<QString> primaryAccountNumber;
    std::optional<QString> primaryAccountNumberSequence;
    std::optional<ReceiptLines> receiptLines;
    std::optional<QString> requestId;
    std::optional<QString> transactionId;
    std::optional<QString> transactionNumber;
    std::optional<QString> transactionResult;
    std::optional<QString> transactionTime;
    std::optional<QString> transactionType;
    std::optional<QString> userMessage;

    static DojoPaymentDataModel fromJson(const Json& json);
    Json toJson() const;

    // "SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED" or "DECLINED"; any other result
    // (or none) means the transaction still runs.
    static bool isFinalResult(const std::optional<QString>& result);
    bool hasEnded() const { return isFinalResult(transactionResult); }

    bool operator==(const DojoPaymentDataModel&) const = default;
};
