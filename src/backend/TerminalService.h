#pragma once

#include "backend/SyncBasketStatusModel.h"

#include <qcoro/qcorotask.h>

// Hands a paid basket to the point of sale as a terminal ticket.
class TerminalService {
public:
    virtual ~TerminalService() = default;

    // Refreshes the point of sale, runs the card payment and writes the ticket. Until the
    // point-of-sale client is in place it fails with a clear error.
    virtual QCoro::Task<SyncBasketStatusModel> syncBasket();
};
