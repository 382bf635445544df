#pragma once

#include "core/CardOutcome.h"
#include "models/SaleOrder.h"

#include <QtGlobal>
#include <optional>
#include <qcoro/qcorotask.h>

// A card terminal as a sale sees it, whatever its kind: a sale of an amount for an order, its
// cancel, and the one outcome it ends with. Each terminal client implements it; the registry
// hands out the one for a payment kind (GVariables::cardTerminal).
class CardTerminal {
public:
    virtual ~CardTerminal() = default;

    // Starts a sale of the amount in cents for the order. Completes once the sale is under way;
    // its end is the outcome below. A sale that cannot start fails here: nothing was charged.
    virtual QCoro::Task<void> startSale(qint64 cents, SaleOrder order) = 0;
    // The customer gives up: the terminal is asked to stop the running sale, and its outcome
    // tells how it ended. Neither waits nor fails.
    virtual void cancelSale() = 0;
    // How the running sale ended; none while it runs, and before the first sale.
    virtual std::optional<CardOutcome> saleOutcome() const = 0;
};
