#pragma once

#include "core/CardTerminal.h"

#include <qcoro/qcorotask.h>

// Card sales on an Ingenico terminal through its local bridge.
class IngenicoPaymentService : public CardTerminal {
public:
    // Sells the basket as it stands (its lines and total): the outcome is the card terminal's
    // and shows in the payment state. A failure is logged, shown as a failed sale and returned.
    virtual QCoro::Task<void> startPayment() = 0;
    // The customer gives up at the kiosk. The bridge has no way to abort a sale, so its answer
    // is awaited a little longer; without one the sale ends as not confirmed.
    virtual QCoro::Task<void> cancel() = 0;
};
