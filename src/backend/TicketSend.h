#pragma once

#include "models/TerminalModel.h"

#include <QString>
#include <optional>

class SettingProvider;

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
};
