#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

struct CardData;

// The terminal's answer to a card service request (card payment, repeat last message, ticket
// reprint, abort) and its parts. Plain records: every member is optional.
namespace ccv {

struct Terminal {
    std::optional<QString> terminalID;
    std::optional<QString> sTAN;
    static Terminal fromJson(const Json& json);
    Json toJson() const;
};

struct TotalAmount {
    std::optional<QString> currency;
    std::optional<QString> value;
    static TotalAmount fromJson(const Json& json);
    Json toJson() const;
};

struct Authorisation {
    std::optional<QString> timeStamp;
    std::optional<QString> approvalCode;
    std::optional<QString> maskedCardNumber;
    std::optional<QString> acquirerBatch;
    std::optional<QString> cardCircuit;
    std::optional<QString> receiptCopies;
    static Authorisation fromJson(const Json& json);
    Json toJson() const;
};

struct Tender {
    std::optional<QString> languageCode;
    std::optional<TotalAmount> totalAmount;
    std::optional<Authorisation> authorisation;
    static Tender fromJson(const Json& json);
    Json toJson() const;
};

// In an answer to a repeat or reprint: the request repeated and its own outcome.
struct OriginalHeader {
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;
    std::optional<QString> overallResult;
    static OriginalHeader fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace ccv

struct CCVCardServiceResponse {
    std::optional<QString> workstationID;
    std::optional<QString> requestID;
    std::optional<QString> requestType;
    std::optional<QString> overallResult;
    std::optional<QString> xmlns;
    std::optional<ccv::Terminal> terminal;
    std::optional<ccv::Tender> tender;
    std::optional<ccv::OriginalHeader> originalHeader;

    static CCVCardServiceResponse fromJson(const Json& json);
    Json toJson() const;
    // What a ticket paid by this answer carries: the answer written as a record text, and the
    // tender's total amount as the terminal sent it.
    CardData cardData() const;
};
