#pragma once

#include "payment/MissingPaymentClient.h"

#include <qcoro/qcorotask.h>

// Card sales on a Worldline TIM terminal through the local gateway program.
class WorldLineTimPaymentService {
public:
    virtual ~WorldLineTimPaymentService() = default;
    // Runs a sale of the amount (major units) through the gateway.
    virtual QCoro::Task<void> startPayment(double amount) = 0;
    // Cancels the running sale.
    virtual QCoro::Task<void> cancel() = 0;
    // Stops the gateway process this run started; does nothing when none was started.
    virtual void killProcessor() = 0;
};

// Until the gateway client exists no gateway is ever started, so there is nothing to stop,
// and every sale fails with a clear text.
class NoGatewayWorldLineTimPaymentServiceStandIn : public WorldLineTimPaymentService {
public:
    QCoro::Task<void> startPayment(double) override { return failWithoutPaymentClient(QStringLiteral("Worldline TIM")); }
    QCoro::Task<void> cancel() override { co_return; }
    void killProcessor() override {}
};
