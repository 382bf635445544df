#pragma once

#include "core/CardTerminal.h"

#include <optional>
#include <qcoro/qcorotask.h>

// Card sales on a Dojo terminal through its cloud terminal service. Progress goes to the
// payment state (PaymentProvider); a sale started as a card terminal's runs without being
// waited for, and its outcome is the card terminal's.
class DojoPaymentService : public CardTerminal {
public:
    virtual ~DojoPaymentService() = default;

    // Runs one sale for the amount (major units): true when it ended "SUCCESSFUL", false when
    // it ended otherwise. A sale that cannot be started or followed fails; the payment state
    // then shows status 4 with the failure's text.
    virtual QCoro::Task<std::optional<bool>> startPayment(double amount) = 0;
    // Asks the service to cancel the running transaction; the running sale reports the
    // outcome. True when the service accepted the request.
    virtual QCoro::Task<std::optional<bool>> cancel() = 0;
};
