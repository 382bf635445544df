#pragma once

#include <QString>
#include <optional>

// The transaction the terminal answered with "PrintLastTicket": its ticket is to be printed
// again before a new sale.
struct UnkownTransactionModel {
    std::optional<QString> requestID;
};
