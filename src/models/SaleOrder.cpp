/*
 * Works out an order's payment kind, where no known kind means not by card.
 */
#include "models/SaleOrder.h"

std::optional<PaymentTypeEnum> SaleOrder::paymentKind() const { return paymentType ? paymentType->paymentKind : std::nullopt; }

bool SaleOrder::byCard() const {
    const std::optional<PaymentTypeEnum> kind = paymentKind();
    return kind && *kind != PaymentTypeEnum::cash;
}
