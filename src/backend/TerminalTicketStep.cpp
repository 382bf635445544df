// The ticket step: one paid order written into the point of sale as a terminal ticket.
#include "backend/TerminalService.h"
#include "backend/PaidOrderNotSent.h"
#include "backend/PaidOrderReport.h"

#include "core/GVariables.h"
#include "core/SecureStorage.h"
#include "models/DeviceInfoModel.h"
#include "models/ProductModel.h"
#include "printing/PrinterService.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"
#include "core/Detached.h"

#include <qcoro/qcorotimer.h>

namespace {

bool isEmpty(const std::optional<QString>& text) { return !text || text->isEmpty(); }

}  // namespace

QCoro::Task<bool> TerminalService::ticketStep(TicketSend& send) {
    if (!send.terminal) throw AppError(GVariables::languageProvider().currentLanguage().terminalInformationNotFound);
    const TerminalModel terminal = *send.terminal;
    const SaleOrder& order = send.order;
    const std::optional<PaymentTypeEnum> kind = order.paymentKind();

    // The customer's receipt choice comes first.
    const std::optional<SettingsModel>& settingsModel = GVariables::settingProvider().settingsModel();
    if (settingsModel && settingsModel->generalSettings.sendReceipt == true) co_await GVariables::serviceDialogs().showReceiptSendDialog();

    // After a CCV sale the customer waits for the kitchen instead of a bare spinner: the
    // waiting dialog takes the loading dialog's place over the basket until the send ends.
    if (kind == PaymentTypeEnum::ccv) detached(GVariables::serviceDialogs().afterPaymentDialog(), QStringLiteral("After Payment Dialog"));

    const std::optional<QString> terminalId = co_await _createTerminalTicket(terminal);
    if (isEmpty(terminalId)) throw AppError(QStringLiteral("Create Terminal Error"));

    const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
    co_await _updateTerminalTicket(device, terminalId, order, terminal);

    for (const ProductModel& line : order.lines) {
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
            const Presence::Token run = GVariables::running();
            co_await QCoro::sleepFor(orderUpdatePause);
            Presence::check(run);
            co_await _updateOrderOfTerminalTicket(orderUid, line, terminalId, terminal);
        }
    }

    // Cash is paid at the counter; without a payment type nothing is paid either.
    if (order.byCard()) co_await _payTerminalTicket(terminalId, terminal, order.paymentType, send.card, send.askedCents);

    const bool closed = co_await _closeTerminalTicket(terminalId, terminal);
    if (closed && device && device->printReceipt == true) co_await GVariables::printerService().printReceipt(order, send.ticketNumber);
    if (closed) co_return true;

    // The staff learn of a charged order first: the receipt may wait for a person at a printer fault.
    if (send.charged) co_await PaidOrderReport::report(send, QStringLiteral("The point of sale did not close the ticket"));
    if (!send.errorReceiptPrinted) {
        co_await GVariables::printerService().printTerminalError(order, send.ticketNumber);
        send.errorReceiptPrinted = true;
    }
    if (send.charged) throw PaidOrderNotSent(PaidOrderReport::kitchenText(send.ticketNumber));
    throw AppError(PaidOrderReport::kitchenText(send.ticketNumber));
}
