#pragma once

#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>


// A paid order that did not reach the point of sale, written down so that staff can enter
// it by hand: every basket line with its portion, order tags and quantity, the total
// charged, the payment type, the delivery type and the ticket number (if one was given).
struct PaidOrderRecord {
    QList<ProductModel> lines;
    double total = 0.0;  // written in cents as the screens show it
    // What the terminal approved, when it was not the total.
    std::optional<QString> approvedAmount;
    std::optional<QString> ticketNumber;
    std::optional<PaymentTypes> paymentType;
    QString deliveryType;

    Json toJson() const;
    // One readable line: "Ticket 1003, Card, Dine In, 12.50: 2 x Burger (Large; Cheese x1), ...".
    QString summary() const;
};
