#pragma once

#include "util/Presence.h"

#include <functional>

class CardTerminal;
class Converter;
class LanguageProvider;
class LogService;
class PaymentProvider;
class ReceiptPrinter;
class SaleJournal;
class ServiceDialogs;
class SettingProvider;
class TicketOperations;

// What one sale works with, handed to it by whoever starts it (TerminalService::sell builds it
// from the registry; a test builds it from doubles): the sale reaches nothing else.
struct SaleServices {
    TicketOperations& ticket;
    // The card terminal of the order's payment kind, taken when the card sale starts (building
    // a client may fail, which fails the sale there); none serves cash.
    std::function<CardTerminal*()> cardTerminal;
    // The progress dialog of a card sale.
    ServiceDialogs& dialogs;
    // The error receipt.
    ReceiptPrinter& printer;
    SaleJournal& journal;
    LogService& log;
    // The state holders the sale writes (on payment; the payment state) and the texts it reads.
    SettingProvider& settings;
    PaymentProvider& payment;
    LanguageProvider& language;
    Converter& converter;
    // The run of the registry that holds these: a sale resumed after it ended unwinds
    // (KioskEnding) instead of reaching services that are gone.
    Presence::Token run;
};
