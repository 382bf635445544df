#pragma once

#include <QString>

// How one order ended, as the peers saw it.
struct OrderEnd {
    enum class Outcome {
        ClosedTicket,       // the point of sale closed the order's ticket
        PaidOrderRecorded,  // charged, not closed: the paid-order path logged it whole
        NothingCharged,     // no ticket and no charge (a declined card, a cash order the point of sale refused)
        Lost,               // charged, yet neither closed nor recorded
    };

    Outcome outcome = Outcome::NothingCharged;
    int closedTickets = 0;     // tickets with this order's lines the point of sale closed
    int receipts = 0;          // print jobs (receipts and error receipts)
    int paidOrderRecords = 0;  // "Paid Order Not Sent" events at the log collector
    int charges = 0;           // sales the terminal approved
    // Set when the kiosk did not get through the order's taps or back to the attract screen.
    QString stuck;

    static QString nameOf(Outcome outcome);
};
