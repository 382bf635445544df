/*
 * Turns one device output of the terminal into what the kiosk puts out and shows. The target
 * decides how the lines are joined: printers get them untrimmed with end marks, the cashier
 * display gets them trimmed and may set the progress text. The joined text is then searched for
 * known phrases, which give the error text and the status.
 */
#include "payment/ccv/CcvDeviceOutput.h"

#include "payment/ccv/DeviceRequest.h"

namespace {

const QString receiptEnd = QString(30, QLatin1Char('~'));
const QString journalEnd = QString(33, QLatin1Char('='));

// The first phrase found wins, and case matters. ONBEKENDE KAART is reported under the same text
// as ONBRUIKBARE KAART.
std::optional<QString> cardError(const QString& text) {
    if (text.contains(QLatin1String("ONBEKENDE KAART"))) return QStringLiteral("ONBRUIKBARE KAART");
    if (text.contains(QLatin1String("ONBRUIKBARE KAART"))) return QStringLiteral("ONBRUIKBARE KAART");
    if (text.contains(QLatin1String("UNKOWN CARD"))) return QStringLiteral("UNKOWN CARD");
    return std::nullopt;
}

std::optional<int> cardStatus(const QString& text) {
    if (text.contains(QLatin1String("READ CARD")) || text.contains(QLatin1String("UW KAART AUB"))) return 1;
    if (text.contains(QLatin1String("IN PROGRESS")) || text.contains(QLatin1String("IN BEHANDELING"))) return 2;
    return std::nullopt;
}

}  // namespace

std::optional<CcvDeviceOutput> CcvDeviceOutput::of(const ccv::Output& output, const QString& inProgressText) {
    if (!output.outDeviceTarget) return std::nullopt;
    CcvDeviceOutput out;
    out.target = *output.outDeviceTarget;
    const QList<ccv::TextLine> lines = output.textLine.value_or(QList<ccv::TextLine>{});

    if (out.target == printer || out.target == journalPrinter) {
        for (const ccv::TextLine& line : lines) out.putOutText += line.value.value_or(QString()) + QLatin1Char('\n');
        if (out.target == journalPrinter) out.putOutText += QLatin1Char('\n') + journalEnd;
        out.putOutText += QStringLiteral("\n\n\n\n") + receiptEnd + QLatin1Char('\n');
    } else if (out.target == cashierDisplay) {
        for (const ccv::TextLine& line : lines) {
            const QString text = line.value.value_or(QString()).trimmed();
            out.displayLines.append(text);
            out.putOutText += text + QLatin1Char('\n');
        }
        // A single line is a prompt beside the current step; two or more end with the step itself.
        if (out.displayLines.size() >= 2) {
            const QString& last = out.displayLines.last();
            // With the lines "UW KAART AUB" and "" the last one is empty, so the caller's
            // inProgressText is used instead of a blank.
            out.progressText = last.isEmpty() ? inProgressText : last;
        }
    }
    // A phrase must stand within one line to be found, since a line end separates the lines. Any
    // other target leaves the text empty and gets neither value.
    out.errorText = cardError(out.putOutText);
    out.status = cardStatus(out.putOutText);
    return out;
}
