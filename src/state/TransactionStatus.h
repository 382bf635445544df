#pragma once

#include <QString>
#include <memory>
#include <optional>

struct CCVCardServiceResponse;

// The state of a running sale as the payment progress dialog shows it. Whoever reports a
// state builds a new record with every field set. How a sale ended is its terminal's outcome
// (CardTerminal::saleOutcome), not this record.
struct TransactionStatus {
    enum Status { WaitingForCard = 1, Processing = 2, Paid = 3, Failed = 4 };

    std::optional<QString> message;
    int status = WaitingForCard;
    // The decoded card-service answer of a CCV sale (set with status 3 only).
    std::shared_ptr<const CCVCardServiceResponse> ccvResponse;
    // Status 4 reported because the client stopped waiting for the terminal's outcome: the
    // card may have been charged (the sale's outcome is unknown).
    bool outcomeUnknown = false;
};
