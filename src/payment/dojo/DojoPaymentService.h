#pragma once

#include "payment/MissingPaymentClient.h"

#include <optional>
#include <qcoro/qcorotask.h>

// Card sales on a Dojo terminal through its cloud API.
class DojoPaymentService {
public:
    virtual ~DojoPaymentService() = default;
    // Runs a sale of the amount: true when it ended successful, false when it ended otherwise.
    virtual QCoro::Task<std::optional<bool>> startPayment(double amount) = 0;
    // Cancels the running sale: true when the terminal service accepted the cancel.
    virtual QCoro::Task<std::optional<bool>> cancel() = 0;
};

// Until the Dojo client exists every sale fails with a clear text.
class NoClientDojoPaymentServiceStandIn : public DojoPaymentService {
public:
    QCoro::Task<std::optional<bool>> startPayment(double) override {
        co_await failWithoutPaymentClient(QStringLiteral("Dojo"));
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> cancel() override { co_return std::nullopt; }
};
