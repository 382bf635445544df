#pragma once

#include "backend/SaleServices.h"
#include "backend/TicketSend.h"
#include "core/SaleResult.h"

#include <optional>
#include <qcoro/qcorotask.h>

// One basket send from Pay to its outcome, over the order as Pay accepted it: the ticket
// refresh, the card sale on the terminal the payment kind names (the progress dialog watching
// it), the ticket step and the receipts. It returns one outcome and never fails: every failure
// is logged and becomes one of them. It opens only the dialogs of the sale itself (progress,
// receipt choice, waiting for the kitchen); the screens show its outcome. It works with what it
// is handed only (SaleServices).
class Sale {
public:
    // The send's values live in `send` (its order set): the caller may read them afterwards.
    Sale(TicketSend& send, SaleServices services) : m_send(send), m_services(std::move(services)) {}

    QCoro::Task<SaleResult> run();

    // The payment hand-off, once the refresh succeeded: the card sale of the order's payment
    // kind, then, once paid (or at once for cash and without a payment type), the ticket step.
    // True when the ticket was closed, false when the sale was not paid. A paid sale whose
    // ticket fails, and a sale whose outcome the terminal never confirmed, fail as a paid order
    // not sent after the whole order was logged and the error receipt printed.
    QCoro::Task<std::optional<bool>> handOff();

private:
    // The ticket step of a card sale that was paid: a failure is reported with the kitchen
    // text and the error receipt, and the whole order is logged for the staff.
    QCoro::Task<bool> paidTicketStep();
    // The paid-order path of this send (PaidOrderReport), through the sale's own services.
    QCoro::Task<void> reportPaidOrder(QString error);

    TicketSend& m_send;
    SaleServices m_services;
};
