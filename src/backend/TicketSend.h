#pragma once

#include "models/TerminalModel.h"

#include <QString>
#include <memory>
#include <optional>

class SettingProvider;
struct CCVCardServiceResponse;

// The values of one basket send, shared by the payment hand-off and the ticket step.
struct TicketSend {
    // The settings state: payment type, delivery type, settings model.
    SettingProvider* settings = nullptr;
    // The stored connection, read once at the start of the send.
    std::optional<TerminalModel> terminal;
    // The point of sale's ticket number, from the first add-order answer that carries one.
    std::optional<QString> ticketNumber;
    // Whether this send has printed its error receipt already (it is printed once).
    bool errorReceiptPrinted = false;
    // A card may have been charged for this order: if it does not reach the point of sale,
    // the whole order is logged for the staff before anything waits on the printer.
    bool charged = false;
    bool paidOrderLogged = false;
    // The card answer of the paid sale, as the progress dialog closed on it (CCV only).
    std::shared_ptr<const CCVCardServiceResponse> card;
    // The amount the terminal was asked for, in cents (card sales only), and the amount it
    // approved when that differed (as the terminal wrote it).
    std::optional<qint64> askedCents;
    std::optional<QString> approvedAmount;
};
