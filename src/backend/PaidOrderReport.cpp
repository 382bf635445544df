/*
 * Records a possibly charged but unfinished order and words the messages the customer sees about
 * it. report() writes the log event, then the journal's end of the sale, then prints the error
 * receipt, and keeps its progress in the TicketSend so that a repeated call skips what was already
 * begun. The text functions only build strings and leave the send unchanged.
 */
#include "backend/PaidOrderReport.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "printing/PrinterService.h"
#include "state/Converter.h"
#include "state/LanguageProvider.h"
#include "util/SaleAmount.h"

namespace {

QString ticketText(const std::optional<QString>& ticketNumber) {
    return ticketNumber && !ticketNumber->isEmpty() ? *ticketNumber : QStringLiteral("***");
}

// "Card approved 0.01 of 9.50" for the error receipt; empty when the amounts agree.
QString approvalNote(const TicketSend& send) {
    // Both amounts must be set for a note; they are not compared here. An approved amount that is
    // present but empty shows as "?".
    if (!send.approvedAmount || !send.askedCents) return {};
    return QStringLiteral("Card approved %1 of %2").arg(send.approvedAmount->isEmpty() ? QStringLiteral("?") : *send.approvedAmount,
                                                        SaleAmount::text(*send.askedCents));
}

PaidOrderRecord recordOf(const TicketSend& send) {
    PaidOrderRecord record;
    record.lines = send.order.lines;
    record.total = send.order.total;
    record.ticketNumber = send.ticketNumber;
    record.approvedAmount = send.approvedAmount;
    record.paymentType = send.order.paymentType;
    record.deliveryType = send.order.deliveryType;
    return record;
}

}  // namespace

namespace PaidOrderReport {

QCoro::Task<void> report(TicketSend& send, QString error) {
    // The stored record doubles as the mark that logging has begun. On a second call the new error
    // text is dropped and only a receipt not yet begun is printed.
    if (!send.paidOrder) {
        const PaidOrderRecord record = recordOf(send);
        LogModel event;
        event.stage = QStringLiteral("Paid Order Not Sent");
        event.description = record.summary();
        event.request = record.toJson();
        event.error = std::move(error);
        event.charge = true;
        // Set before the await, so a second call arriving while the log is being written does not
        // log the order again.
        send.paidOrder = record;
        co_await GVariables::logService().sendLog(std::move(event));
        // The record is kept (a charge goes to the log outbox before it is sent): the next start
        // does not record it again.
        if (!send.journalId.isEmpty()) GVariables::saleJournal().ended(send.journalId, SaleJournal::End::PaidOrderRecorded);
    }
    if (!send.errorReceiptPrinted) {
        // Also set before the await: printing may take long, and a call made meanwhile must not
        // print a second receipt.
        send.errorReceiptPrinted = true;
        const QString note = approvalNote(send);
        co_await GVariables::printerService().printTerminalError(send.order, send.ticketNumber, note);
    }
}

QString kitchenText(const std::optional<QString>& ticketNumber) {
    return GVariables::converter().convertValueFromString(
        GVariables::languageProvider().currentLanguage().kitchenConnectionErrorMessageAfterPayment, ticketText(ticketNumber));
}

QString unconfirmedText(const std::optional<QString>& ticketNumber) {
    return QStringLiteral("The card terminal did not confirm your payment. If your card was charged, please apply to the cashier "
                          "with your receipt (Ticket Number %1)")
        .arg(ticketText(ticketNumber));
}

QString partialApprovalText(const TicketSend& send) {
    // The three values go into one arg() call, which fills the markers in a single pass, so a
    // percent sign inside a value is not taken for a marker. A missing or empty approved amount
    // reads "another amount", and a missing asked amount is shown as zero.
    return QStringLiteral("The card terminal approved %1 instead of %2, so your order was not sent to the kitchen. Please apply to "
                          "the cashier with your receipt (Ticket Number %3)")
        .arg(send.approvedAmount && !send.approvedAmount->isEmpty() ? *send.approvedAmount : QStringLiteral("another amount"),
             SaleAmount::text(send.askedCents.value_or(0)), ticketText(send.ticketNumber));
}

}  // namespace PaidOrderReport
