#pragma once

#include "backend/TicketSend.h"
#include "models/TerminalModel.h"

#include <optional>
#include <qcoro/qcorotask.h>

// The point of sale's side of a sale, as the sale uses it: the stored connection, the ticket
// refresh, the sales an earlier run left unsettled, and the ticket step. The point-of-sale
// service implements it; a test hands a sale a double.
class TicketOperations {
public:
    virtual ~TicketOperations() = default;

    // The stored connection, read once at the start of a sale; none when none is stored.
    virtual QCoro::Task<std::optional<TerminalModel>> storedTerminal() = 0;
    // Reloads the token, then asks the point of sale to refresh its tickets: true when it
    // answered. Fails only when the token reload fails.
    virtual QCoro::Task<bool> postTicketRefresh(std::optional<TerminalModel> terminal) = 0;
    // Settles the sales an earlier run left unfinished (UnfinishedSales); never fails.
    virtual QCoro::Task<void> settleUnfinishedSales() = 0;
    // The ticket step of one send, written from its order: true when the ticket was closed,
    // otherwise it fails (after the error receipt, and for a charged order its record).
    virtual QCoro::Task<bool> ticketStep(TicketSend& send) = 0;
};
