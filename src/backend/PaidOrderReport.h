#pragma once

#include "backend/TicketSend.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Converter;
class LanguageProvider;
class LogService;
class ReceiptPrinter;
class SaleJournal;

// The paid-order path: a card may have been charged for an order that has no closed ticket in
// the point of sale. The order is written down whole for the staff, the customer gets the error
// receipt and a message naming the ticket ("***" without a number).
namespace PaidOrderReport {

// Where the path writes: the log event, the sale journal's end of the sale, the error receipt.
struct Outlets {
    LogService& log;
    SaleJournal& journal;
    ReceiptPrinter& printer;
};

// The whole order in one log event ("Paid Order Not Sent"), then the error receipt; each once
// per send, the log first (the receipt may wait for a person at a printer fault).
QCoro::Task<void> report(TicketSend& send, QString error, Outlets outlets);
// The same through the registry's log, journal and printer.
QCoro::Task<void> report(TicketSend& send, QString error);

// The kitchen-connection text of the catalogue, naming the ticket.
QString kitchenText(const std::optional<QString>& ticketNumber, LanguageProvider& language, Converter& converter);
// The same in the registry's current language.
QString kitchenText(const std::optional<QString>& ticketNumber);
// The terminal never confirmed the outcome of the sale.
QString unconfirmedText(const std::optional<QString>& ticketNumber);
// The terminal approved another amount than it was asked.
QString partialApprovalText(const TicketSend& send);

}  // namespace PaidOrderReport
