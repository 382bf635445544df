#pragma once

#include <optional>
#include <qcoro/qcorotask.h>

// Card sales on a Dojo terminal through its cloud terminal service. Progress and outcome go
// to the payment state (PaymentProvider); the caller starts a sale without waiting for it.
class DojoPaymentService {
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
