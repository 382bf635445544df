#pragma once

#include "core/CardTerminal.h"

#include <qcoro/qcorotask.h>

// Card sales on a Worldline TIM terminal through the local gateway program.
class WorldLineTimPaymentService : public CardTerminal {
public:
    // Sells the amount (major units): the outcome is the card terminal's and shows in the
    // payment state. A failure is logged, shown as a failed sale and returned.
    virtual QCoro::Task<void> startPayment(double amount) = 0;
    // Asks the gateway to cancel the running sale; its reply sets the outcome. A failure is
    // logged and returned; the sale's state is left as it is.
    virtual QCoro::Task<void> cancel() = 0;
    // Stops the gateway process this run started; does nothing when none was started.
    virtual void killProcessor() = 0;
};
