// The ticket step: one paid basket written into the point of sale as a terminal ticket.
#include "backend/TerminalService.h"
#include "backend/PaidOrderNotSent.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"
#include "backend/PaidOrderRecord.h"
#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "util/SaleAmount.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"
#include "state/Converter.h"
#include "core/Detached.h"

#include <qcoro/qcorotimer.h>

namespace {

QString ticketText(const std::optional<QString>& ticketNumber) {
    return ticketNumber && !ticketNumber->isEmpty() ? *ticketNumber : QStringLiteral("***");
}

// The customer's message when the kitchen did not get a paid order, naming its ticket.
QString kitchenText(const std::optional<QString>& ticketNumber) {
    return GVariables::converter().convertValueFromString(
        GVariables::languageProvider().currentLanguage().kitchenConnectionErrorMessageAfterPayment, ticketText(ticketNumber));
}

bool isEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }

}  // namespace

QString TerminalService::unconfirmedPaymentText(const std::optional<QString>& ticketNumber) {
    return QStringLiteral("The card terminal did not confirm your payment. If your card was charged, please apply to the cashier "
                          "with your receipt (Ticket Number %1)")
        .arg(ticketText(ticketNumber));
}

QString TerminalService::partialApprovalText(const TicketSend& send) {
    return QStringLiteral("The card terminal approved %1 instead of %2, so your order was not sent to the kitchen. Please apply to "
                          "the cashier with your receipt (Ticket Number %3)")
        .arg(send.approvedAmount && !send.approvedAmount->isEmpty() ? *send.approvedAmount : QStringLiteral("another amount"),
             SaleAmount::text(send.askedCents.value_or(0)), ticketText(send.ticketNumber));
}

QCoro::Task<bool> TerminalService::ticketStep(TicketSend& send) {
    SettingProvider& settings = send.settings ? *send.settings : GVariables::settingProvider();
    if (!send.terminal) throw AppError(GVariables::languageProvider().currentLanguage().terminalInformationNotFound);
    const TerminalModel terminal = *send.terminal;
    const std::optional<PaymentTypes> paymentType = settings.paymentType();
    const std::optional<PaymentTypeEnum> kind = paymentType ? paymentType->paymentKind : std::nullopt;

    // The customer's receipt choice comes first.
    const std::optional<SettingsModel>& settingsModel = settings.settingsModel();
    if (settingsModel && settingsModel->generalSettings.sendReceipt == true) co_await GVariables::serviceDialogs().showReceiptSendDialog();

    // After a CCV sale the customer waits for the kitchen instead of a bare spinner; the
    // send's caller closes that dialog with its one pop.
    if (kind == PaymentTypeEnum::ccv) {
        GVariables::navigator().pop();
        detached(GVariables::serviceDialogs().afterPaymentDialog(), QStringLiteral("After Payment Dialog"));
    }

    const QList<ProductModel> lines = GVariables::basketProvider().basket();

    const std::optional<QString> terminalId = co_await _createTerminalTicket(terminal);
    if (isEmpty(terminalId)) throw AppError(QStringLiteral("Create Terminal Error"));

    const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
    co_await _updateTerminalTicket(device, terminalId, settings, terminal);

    for (const ProductModel& line : lines) {
        // The ticket is written from the basket as it was when the step began.
        if (GVariables::basketProvider().basket() != lines)
            throw AppError(QStringLiteral("Concurrent modification during iteration: the basket changed while its ticket was written"));
        if (!line.velmoName) throw AppError(QStringLiteral("Product Not Found"));
        co_await checkAndCreateProduct(line.velmoName, terminal);
        const AddOrderToTerminalResponseModel response = co_await _addOrderToTerminalTicket(line, terminalId, terminal);

        std::optional<QString> orderUid;
        const std::optional<AddOrderToTerminalTicket> ticket =
            response.data ? response.data->addOrderToTerminalTicket : std::optional<AddOrderToTerminalTicket>();
        if (ticket && ticket->orders) {
            if (ticket->orders->empty()) throw AppError(QStringLiteral("Bad state: No element"));
            orderUid = ticket->orders->back().uid;
        }
        if (isEmpty(send.ticketNumber) && ticket) send.ticketNumber = ticket->number;

        if (orderUid) {
            co_await QCoro::sleepFor(orderUpdatePause);
            co_await _updateOrderOfTerminalTicket(orderUid, line, terminalId, terminal);
        }
    }

    // Cash is paid at the counter; without a payment type nothing is paid either.
    if (kind && *kind != PaymentTypeEnum::cash) co_await _payTerminalTicket(terminalId, terminal, send.card, send.askedCents);

    const bool closed = co_await _closeTerminalTicket(terminalId, terminal);
    if (closed && device && device->printReceipt == true) co_await GVariables::printerService().printReceipt(send.ticketNumber);
    if (closed) co_return true;

    // The staff learn of a charged order first: the receipt may wait for a person at a printer fault.
    if (send.charged) co_await reportPaidOrderNotSent(send, QStringLiteral("The point of sale did not close the ticket"));
    if (!send.errorReceiptPrinted) {
        co_await GVariables::printerService().printTerminalError(send.ticketNumber);
        send.errorReceiptPrinted = true;
    }
    if (send.charged) throw PaidOrderNotSent(kitchenText(send.ticketNumber));
    throw AppError(kitchenText(send.ticketNumber));
}

QCoro::Task<bool> TerminalService::paidTicketStep(TicketSend& send) {
    bool closed = false;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        closed = co_await ticketStep(send);
    });
    if (!failure) co_return closed;

    // The card was charged but the kitchen may not have the order: it is written down whole
    // for the staff, and the customer gets a receipt and a message that says so.
    co_await reportPaidOrderNotSent(send, GVariables::converter().convertErrorText(failure));
    throw PaidOrderNotSent(kitchenText(send.ticketNumber));
}

QCoro::Task<void> TerminalService::reportPaidOrderNotSent(TicketSend& send, QString error) {
    if (!send.paidOrderLogged) {
        SettingProvider& settings = send.settings ? *send.settings : GVariables::settingProvider();
        PaidOrderRecord record;
        record.lines = GVariables::basketProvider().basket();
        record.total = GVariables::basketProvider().getTotalPrice();
        record.ticketNumber = send.ticketNumber;
        record.approvedAmount = send.approvedAmount;
        record.paymentType = settings.paymentType();
        record.deliveryType = settings.deliveryType();
        LogModel event;
        event.stage = QStringLiteral("Paid Order Not Sent");
        event.description = record.summary();
        event.request = record.toJson();
        event.error = std::move(error);
        event.charge = true;
        send.paidOrderLogged = true;
        co_await GVariables::logService().sendLog(std::move(event));
    }
    if (!send.errorReceiptPrinted) {
        send.errorReceiptPrinted = true;
        const QString note = approvalNote(send);
        co_await GVariables::printerService().printTerminalError(send.ticketNumber, note);
    }
}

QString TerminalService::approvalNote(const TicketSend& send) {
    if (!send.approvedAmount || !send.askedCents) return {};
    return QStringLiteral("Card approved %1 of %2").arg(send.approvedAmount->isEmpty() ? QStringLiteral("?") : *send.approvedAmount,
                                                        SaleAmount::text(*send.askedCents));
}
