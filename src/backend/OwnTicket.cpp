/*
 * Keeps one sale's lines off another sale's ticket by comparing the ticket the point of sale opens
 * with what the sale journal remembers. Before a new sale writes lines, open() looks up an earlier
 * owner of the ticket, closes it if there is one, and opens again. closeLeftover() starts from the
 * earlier sale instead and looks for its ticket. Both close through the same helper, which logs
 * the outcome and updates the journal.
 */
#include "backend/OwnTicket.h"

#include "backend/TerminalService.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "util/AppError.h"

namespace {

// Closes the terminal's open ticket, which holds the sale's lines, and tells the staff.
QCoro::Task<void> closeWithLines(TerminalService& service, JournaledSale sale, std::optional<QString> terminalId, TerminalModel terminal) {
    // The result is logged before a refusal is thrown, so the staff hear of both outcomes. The
    // journal is told only after a successful close; a refused one leaves its entry untouched.
    const bool closed = co_await service._closeTerminalTicket(terminalId, terminal);
    const QString number = sale.knownTicketNumber().value_or(QStringLiteral("***"));
    LogModel event;
    event.description = sale.summary();
    event.stage = closed ? QStringLiteral("Leftover Ticket Closed") : QStringLiteral("Leftover Ticket Not Closed");
    // With linesSent 2 and three lines in the order, this reads "held up to 2 of the 3 lines".
    const QString held = QStringLiteral("Ticket %1 held up to %2 of the %3 lines of an earlier sale that ended without closing it (%4)")
                             .arg(number)
                             .arg(sale.linesSent)
                             .arg(sale.order.lines.size())
                             .arg(sale.payTaken ? QStringLiteral("paid") : QStringLiteral("not paid"));
    event.error = closed ? held + QStringLiteral("; it was closed as it stood so that the next order does not pay for them. Check it at the "
                                                 "point of sale against that sale's record")
                         : held + QStringLiteral("; the point of sale did not close it, so no order can be written to it");
    co_await GVariables::logService().sendLog(std::move(event));
    if (!closed) throw AppError(QStringLiteral("Ticket %1 holds the lines of an earlier sale and could not be closed").arg(number));
    GVariables::saleJournal().leftoverClosed(sale.id);
}

}  // namespace

namespace OwnTicket {

QCoro::Task<std::optional<QString>> open(TerminalService& service, TicketSend& send, TerminalModel terminal) {
    SaleJournal& journal = GVariables::saleJournal();
    std::optional<Json> opened;
    std::optional<QString> terminalId = co_await service._createTerminalTicket(terminal, &opened);
    // Without a terminal id or an opened ticket there is nothing to compare with the journal, so
    // the id goes back as it came.
    if (!terminalId || terminalId->isEmpty() || !opened) co_return terminalId;
    if (const std::optional<JournaledSale> owner = journal.ownerOfTicket(*opened, send.journalId)) {
        co_await closeWithLines(service, *owner, terminalId, terminal);
        // Cleared so that the check below can't take the closed ticket for the answer to the
        // second opening.
        opened.reset();
        terminalId = co_await service._createTerminalTicket(terminal, &opened);
        if (terminalId && opened && journal.ownerOfTicket(*opened, send.journalId))
            throw AppError(QStringLiteral("The point of sale's open ticket still holds the lines of another sale"));
    }
    // Ties the ticket to this sale in the journal before any line is written. A send without a
    // journal id is not recorded.
    if (opened && !send.journalId.isEmpty()) journal.ticketOpened(send.journalId, *opened);
    co_return terminalId;
}

QCoro::Task<bool> closeLeftover(TerminalService& service, JournaledSale sale, TerminalModel terminal) {
    // A sale with no recorded ticket needs no call to the point of sale.
    if (!sale.ticket) co_return true;
    std::optional<Json> opened;
    // Opening a ticket is how the terminal's current one is learned, to be compared with the one
    // stored in the sale.
    const std::optional<QString> terminalId = co_await service._createTerminalTicket(terminal, &opened);
    if (!opened || !JournaledSale::sameTicket(*opened, *sale.ticket)) {
        // Not the terminal's open ticket any more: closed or voided at the point of sale.
        GVariables::saleJournal().leftoverClosed(sale.id);
        co_return true;
    }
    // Throws when the close is refused, so the true below means the ticket was closed.
    co_await closeWithLines(service, std::move(sale), terminalId, terminal);
    co_return true;
}

QString foreignOrdersText(const std::optional<QString>& ticketNumber) {
    return QStringLiteral("Ticket %1 holds orders of another sale: this order was not paid on it")
        .arg(ticketNumber && !ticketNumber->isEmpty() ? *ticketNumber : QStringLiteral("***"));
}

}  // namespace OwnTicket
