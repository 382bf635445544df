#pragma once

#include "payment/MissingPaymentClient.h"

#include <qcoro/qcorotask.h>

// Card sales on an Ingenico terminal through its local bridge.
class IngenicoPaymentService {
public:
    virtual ~IngenicoPaymentService() = default;
    // Runs a sale of the basket (its lines and total are read from the basket itself).
    virtual QCoro::Task<void> startPayment() = 0;
};

// Until the bridge client exists every sale fails with a clear text.
class NoClientIngenicoPaymentServiceStandIn : public IngenicoPaymentService {
public:
    QCoro::Task<void> startPayment() override { return failWithoutPaymentClient(QStringLiteral("Ingenico")); }
};
