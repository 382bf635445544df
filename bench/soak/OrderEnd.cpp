/*
 * Turns an order's outcome into readable words; a value outside the enum falls through to an empty
 * string.
 */
#include "OrderEnd.h"

QString OrderEnd::nameOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::ClosedTicket: return QStringLiteral("closed ticket");
    case Outcome::PaidOrderRecorded: return QStringLiteral("paid-order path recorded");
    case Outcome::NothingCharged: return QStringLiteral("nothing charged");
    case Outcome::Lost: return QStringLiteral("lost");
    }
    return {};
}
