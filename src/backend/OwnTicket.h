#pragma once

#include "backend/TicketSend.h"
#include "core/JournaledSale.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class TerminalService;

// A ticket of the point of sale holds one sale's lines. Every ticket operation addresses the
// terminal's open ticket, so a sale that ended without closing its ticket (a failure on the
// way, a stop) leaves its lines for whichever sale opens that terminal's ticket next, which
// would add its own, pay what remains and close it.
//
// The message server these documents are written for can open a ticket (its answer names the
// ticket's id, number and uid), add and update orders (each answer lists the ticket's orders),
// pay and close; it can neither list a ticket's orders on their own nor void or cancel an order
// or a ticket. So the kiosk knows which ticket holds which sale's lines from the sale journal,
// and the least that keeps a ticket to its own sale is to close such a ticket as it stands,
// before the next sale writes a line, and to tell the staff which sale's lines it held.
namespace OwnTicket {

// Registers the terminal and opens its ticket for the send's sale, as _createTerminalTicket
// does; a ticket that holds lines another sale left is closed first (logged) and a new one is
// opened. The terminal id. Fails when the open ticket still holds another sale's lines.
QCoro::Task<std::optional<QString>> open(TerminalService& service, TicketSend& send, TerminalModel terminal);

// The ticket the sale left its lines on, closed when it is still the terminal's open ticket
// (logged as "Leftover Ticket Closed"); true once it is out of the way (closed, or no longer
// open). Fails when the point of sale cannot be reached.
QCoro::Task<bool> closeLeftover(TerminalService& service, JournaledSale sale, TerminalModel terminal);

// The failure of a sale whose ticket turned out to hold orders that are not its own.
QString foreignOrdersText(const std::optional<QString>& ticketNumber);

}  // namespace OwnTicket
