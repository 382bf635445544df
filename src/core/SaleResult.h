#pragma once

#include "core/CardOutcome.h"
#include "models/PaidOrderRecord.h"

#include <QString>
#include <optional>

// How one basket send ended: exactly one of three. The screens turn it into the dialogs the
// customer sees.
struct SaleResult {
    enum class Kind {
        // The order is in the point of sale as a closed ticket.
        TicketClosed,
        // A card may have been charged but the point of sale has no closed ticket: the order
        // was logged whole for the staff and its error receipt printed.
        PaidOrderNotSent,
        // No card was charged: the terminal declined or the customer cancelled, or the send
        // failed before or without a charge.
        NothingCharged,
    };
    Kind kind = Kind::NothingCharged;
    // The point of sale's ticket number, as far as the ticket got.
    std::optional<QString> ticketNumber;
    // Ticket closed after a card sale: the card data the ticket was paid with.
    std::optional<CardData> card;
    // What the customer is told in the error dialog; empty when the progress dialog has
    // already shown why nothing was charged (declined, cancelled).
    QString message;
    // Nothing charged because the point of sale could not take the order at all (no
    // connection stored, or it did not answer): nothing of the order was started.
    bool refused = false;
    // The paid order not sent: its record as it was logged, and whether its error receipt
    // was printed.
    std::optional<PaidOrderRecord> record;
    bool errorReceiptPrinted = false;

    bool charged() const { return kind != Kind::NothingCharged; }
    // A failure the customer is told of in the error dialog.
    bool failed() const { return !message.isEmpty(); }

    static SaleResult ticketClosed(std::optional<QString> ticketNumber, std::optional<CardData> card) {
        SaleResult r;
        r.kind = Kind::TicketClosed;
        r.ticketNumber = std::move(ticketNumber);
        r.card = std::move(card);
        return r;
    }
    static SaleResult notCharged(QString message = {}, std::optional<QString> ticketNumber = std::nullopt) {
        SaleResult r;
        r.message = std::move(message);
        r.ticketNumber = std::move(ticketNumber);
        return r;
    }
    static SaleResult refusedBefore(QString message) {
        SaleResult r = notCharged(std::move(message));
        r.refused = true;
        return r;
    }
};
