/*
 * Turns a fault into the short lower-case words that name it, with one case for each enumerator.
 */
#include "SoakFault.h"

QString nameOf(SoakFault fault) {
    switch (fault) {
    case SoakFault::None: return QStringLiteral("none");
    case SoakFault::TerminalDrop: return QStringLiteral("terminal drops");
    case SoakFault::TerminalSilent: return QStringLiteral("terminal silent");
    case SoakFault::LateAnswer: return QStringLiteral("late answer");
    case SoakFault::PosRefusal: return QStringLiteral("point of sale refuses");
    case SoakFault::PosSilent: return QStringLiteral("point of sale silent");
    case SoakFault::PrinterDown: return QStringLiteral("printer down");
    case SoakFault::CollectorDown: return QStringLiteral("collector down");
    }
    // Reached only by a value outside the enumerators, which gets a null string.
    return {};
}
