#pragma once

#include "core/CardOutcome.h"
#include "models/PaidOrderRecord.h"
#include "models/SaleOrder.h"
#include "models/TerminalModel.h"

#include <QString>
#include <optional>

// The values of one basket send, shared by the payment hand-off and the ticket step.
struct TicketSend {
    // The order as Pay accepted it: the ticket, the receipts and the record of a charged order
    // are written from it, never from the basket as it stands later.
    SaleOrder order;
    // The sale's id in the sale journal, once it was written ahead (empty before).
    QString journalId;
    // The stored connection, read once at the start of the send.
    std::optional<TerminalModel> terminal;
    // The point of sale's ticket number, from the first add-order answer that carries one.
    std::optional<QString> ticketNumber;
    // Whether this send has printed its error receipt already (it is printed once).
    bool errorReceiptPrinted = false;
    // A card may have been charged for this order: if it does not reach the point of sale,
    // the whole order is logged for the staff before anything waits on the printer.
    bool charged = false;
    // The record of the charged order, once it was logged (it is logged once).
    std::optional<PaidOrderRecord> paidOrder;
    // The card data of the paid sale, as its terminal reported it (CCV only).
    std::optional<CardData> card;
    // The amount the terminal was asked for, in cents (card sales only), and the amount it
    // approved when that differed (as the terminal wrote it).
    std::optional<qint64> askedCents;
    std::optional<QString> approvedAmount;
};
