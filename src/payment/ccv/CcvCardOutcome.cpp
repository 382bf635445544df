/*
 * Translates a terminal result into a kind and a text through a chain of comparisons in which the
 * first match wins. The request type selects the table, except for the reprint result, which is
 * tested before it.
 */
#include "payment/ccv/CcvCardOutcome.h"

namespace {

CcvCardOutcome outcome(CcvCardOutcome::Kind kind, const QString& text) {
    CcvCardOutcome out;
    out.kind = kind;
    out.text = text;
    return out;
}

}  // namespace

CcvCardOutcome CcvCardOutcome::judge(const std::optional<QString>& overallResult, const QString& requestType) {
    using K = Kind;
    // An absent result equals no text, so it falls through here and is handled by the table of its
    // request type.
    if (overallResult == printLastTicket) return outcome(K::PrintLastTicket, QStringLiteral("Print Last Ticket"));
    if (requestType == abortRequest) {
        if (overallResult == QLatin1String("Success")) return outcome(K::Success, cancelled);
        if (overallResult == QLatin1String("Failure")) return outcome(K::Error, QStringLiteral("No transaction found to cancel."));
        return outcome(K::Error, QStringLiteral("An error occurred while canceled transaction !"));
    }
    if (requestType == cardPayment) {
        if (!overallResult) return outcome(K::Error, QStringLiteral("Error Status"));
        const QString& o = *overallResult;
        if (o == QLatin1String("Success")) return outcome(K::Success, QStringLiteral("The transaction completed successfuly"));
        if (o == QLatin1String("DeviceUnavailable")) return outcome(K::Error, QStringLiteral("POS device is busy please try again later"));
        // An aborted payment counts as Success and carries the same text as a confirmed abort
        // request, so the kind alone does not tell a sale from a cancellation.
        if (o == QLatin1String("Aborted")) return outcome(K::Success, cancelled);
        if (o == QLatin1String("TimedOut") || o == QLatin1String("Failure")) return outcome(K::Error, QStringLiteral("checkout.timedout"));
        // An unlisted result becomes the error text itself.
        return outcome(K::Error, o);
    }
    return {};
}
