#pragma once

#include <QString>
#include <optional>

// The point of sale's answer to a basket send: whether the sale went through, and the
// ticket's number when it did.
struct SyncBasketStatusModel {
    std::optional<bool> result;
    std::optional<QString> ticketNumber;
};
