#pragma once

#include "models/PaymentTypes.h"
#include "models/ProductModel.h"

#include <QList>
#include <QString>
#include <optional>

// An order as Pay accepted it: the basket's lines, their total without tax (the amount a card
// is charged and the receipt prints), the payment type and the delivery type. A copy, made
// once: what the customer or a late report changes afterwards does not reach the ticket, the
// receipts or the record of a charged order.
struct SaleOrder {
    QList<ProductModel> lines;
    double total = 0.0;
    std::optional<PaymentTypes> paymentType;
    QString deliveryType;

    // The payment type's kind; none without a payment type or for one of no known kind.
    std::optional<PaymentTypeEnum> paymentKind() const;
    // Paid at a card terminal: a known kind other than cash.
    bool byCard() const;
};
