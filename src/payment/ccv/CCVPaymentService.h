#pragma once

#include "payment/MissingPaymentClient.h"

#include <qcoro/qcorotask.h>

// Card sales on a CCV terminal over OPI.
class CCVPaymentService {
public:
    virtual ~CCVPaymentService() = default;
    // Starts a card payment of the amount; completes once the terminal took the request (the
    // outcome arrives in the payment state), or fails with a text.
    virtual QCoro::Task<void> startPayment(double amount) = 0;
    // Asks the terminal to abort the last card payment.
    virtual QCoro::Task<void> cancelPayment() = 0;
};

// Until the OPI sale client exists every sale fails with a clear text.
class NoClientCCVPaymentServiceStandIn : public CCVPaymentService {
public:
    QCoro::Task<void> startPayment(double) override { return failWithoutPaymentClient(QStringLiteral("CCV")); }
    QCoro::Task<void> cancelPayment() override { co_return; }
};
