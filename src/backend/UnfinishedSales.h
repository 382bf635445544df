#pragma once

#include <chrono>
#include <qcoro/qcorotask.h>

// The sales a stop cut short (a crash, a power cut), as the sale journal holds them, settled
// once each before the kiosk takes the next customer; the customer in front of the kiosk is
// not asked, the staff learn of each one from the log (and the error receipt where one is due).
//
// A sale is charged, not charged, or of an outcome nobody can know:
// - not charged (cash, a request that never went out, a terminal that declined or cancelled
//   it): logged as ended by the stop ("Sale Ended By A Stop");
// - charged, as the terminal reported it, as its answers received before the stop show, or as
//   the terminal still tells where its protocol can (CCV's repeat-last-message, Dojo's
//   transaction by its id): its ticket is finished when the point of sale's open ticket holds
//   exactly that order ("Sale Finished At Start", paid and closed, the receipt printed as the
//   device record asks), or it was closed before the stop; otherwise the paid-order path, as
//   for a failure in the sale itself ("Paid Order Not Sent" with the whole order, the error
//   receipt);
// - of an unknown outcome: the paid-order path without a ticket: staff check the terminal.
// A sale whose ticket cannot be told because the point of sale does not answer waits for the
// next settling (the next start, or the next sale once the point of sale answers again). What
// an earlier sale left on the terminal's open ticket is closed out of the next sale's way
// (OwnTicket).
namespace UnfinishedSales {

// Settles what the journal holds; never fails. Nothing happens when it holds nothing.
QCoro::Task<void> settle();

// How long a terminal still asked for an earlier sale's outcome may take at most, beyond the
// bounds of its own client.
inline std::chrono::milliseconds outcomeBound{std::chrono::minutes(15)};

}  // namespace UnfinishedSales
