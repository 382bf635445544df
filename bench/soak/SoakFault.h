#pragma once

#include <QString>

// One fault an order of the soak can meet. A terminal fault leaves the card charged: the
// harshest case, since then only a closed ticket or a recorded paid order keeps the money
// accounted for.
enum class SoakFault {
    None,
    TerminalDrop,    // the terminal charges, then the connection drops before its answer
    TerminalSilent,  // the terminal charges and never answers, nor answers a query
    LateAnswer,      // the answer comes, but late (a Dojo poll stalls a few times)
    PosRefusal,      // the point of sale refuses adding an order, updating one or the payment
    PosSilent,       // the point of sale never answers one of the ticket's steps
    PrinterDown,     // the receipt printer refuses connections
    CollectorDown,   // the log collector refuses or is stopped (a card order's close refused too)
};

QString nameOf(SoakFault fault);
