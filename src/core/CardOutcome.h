#pragma once

#include <QString>
#include <optional>

// What a paid ticket carries of the card sale: the terminal's answer as text and the amount
// it names, as the terminal wrote it. Only terminals that hand such data over give it.
struct CardData {
    QString paymentData;
    std::optional<QString> amountText;
};

// How one card sale ended, as its terminal reports it, once.
struct CardOutcome {
    enum class Kind {
        Paid,       // the card was charged
        Declined,   // the terminal refused it, or the sale failed before a card was charged
        Cancelled,  // stopped at the customer's request, nothing charged
        Unknown,    // the terminal never told: the card may have been charged
    };
    Kind kind = Kind::Declined;
    // The terminal's words, as the progress dialog showed them.
    std::optional<QString> message;
    // Paid: the amount the terminal approved, as it wrote it, when its answer names one.
    std::optional<QString> approvedAmount;
    // Paid: the card data the ticket is paid with.
    std::optional<CardData> card;
};
