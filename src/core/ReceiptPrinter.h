#pragma once

#include "models/SaleOrder.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// The receipts of a sale as the services below the screens print them: the receipt of a closed
// order and the error receipt of an order the kitchen never got, both written from the order as
// Pay accepted it. The printer service implements it; each answers true only when the printer
// took every byte, and never fails its caller.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;

    virtual QCoro::Task<bool> printReceipt(const SaleOrder& order, std::optional<QString> orderNumber) = 0;
    // The note, when given, stands under the notice (the amounts of a partial approval).
    virtual QCoro::Task<bool> printTerminalError(const SaleOrder& order, std::optional<QString> orderNumber, QString note = {}) = 0;
};
