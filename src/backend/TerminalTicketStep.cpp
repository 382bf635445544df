// The ticket step: one paid order written into the point of sale as a terminal ticket.
#include "backend/TerminalService.h"
#include "backend/PaidOrderNotSent.h"
#include "backend/OwnTicket.h"
#include "backend/PaidOrderReport.h"

#include "core/GVariables.h"
#include "core/SaleJournal.h"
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

SaleJournal& ticketJournal() { return GVariables::saleJournal(); }

QStringList orderUidsOf(const std::vector<Orders>& orders) {
    QStringList uids;
    for (const Orders& order : orders) uids.append(order.uid.value_or(QString()));
    return uids;
}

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

    // Each step of the ticket is written ahead, so a stop leaves it for the next start to settle.
    const QString& sale = send.journalId;
    // A ticket of this sale's own: one another sale left its lines on is closed first.
    const std::optional<QString> terminalId = co_await OwnTicket::open(*this, send, terminal);
    if (isEmpty(terminalId)) throw AppError(QStringLiteral("Create Terminal Error"));

    const std::optional<DeviceInfoModel> device = co_await GVariables::secureStorage().getDeviceInfoModel();
    co_await _updateTerminalTicket(device, terminalId, order, terminal);

    for (qsizetype index = 0; index < order.lines.size(); ++index) {
        const ProductModel& line = order.lines[index];
        if (!line.velmoName) throw AppError(QStringLiteral("Product Not Found"));
        co_await checkAndCreateProduct(line.velmoName, terminal);
        ticketJournal().lineSending(sale, int(index));
        const AddOrderToTerminalResponseModel response = co_await _addOrderToTerminalTicket(line, terminalId, terminal);

        std::optional<QString> orderUid;
        const std::optional<AddOrderToTerminalTicket> ticket =
            response.data ? response.data->addOrderToTerminalTicket : std::optional<AddOrderToTerminalTicket>();
        if (ticket && ticket->orders && ticket->orders->empty()) throw AppError(QStringLiteral("Bad state: No element"));
        if (isEmpty(send.ticketNumber) && ticket) send.ticketNumber = ticket->number;
        if (ticket && ticket->orders) {
            orderUid = ticket->orders->back().uid;
            ticketJournal().lineAdded(sale, int(index), orderUid.value_or(QString()), orderUidsOf(*ticket->orders), ticket->number);
            // More orders than this sale has sent: the ticket holds another sale's lines.
            if (qsizetype(ticket->orders->size()) > index + 1) throw AppError(OwnTicket::foreignOrdersText(send.ticketNumber));
        }

        if (orderUid) {
            const Presence::Token run = GVariables::running();
            co_await QCoro::sleepFor(orderUpdatePause);
            Presence::check(run);
            co_await _updateOrderOfTerminalTicket(orderUid, line, terminalId, terminal);
        }
    }

    ticketJournal().linesWritten(sale);

    // Cash is paid at the counter; without a payment type nothing is paid either.
    if (order.byCard()) {
        ticketJournal().paySending(sale);
        co_await _payTerminalTicket(terminalId, terminal, order.paymentType, send.card, send.askedCents);
        ticketJournal().payTaken(sale);
    }

    ticketJournal().closeSending(sale);
    const bool closed = co_await _closeTerminalTicket(terminalId, terminal);
    if (closed) ticketJournal().ended(sale, SaleJournal::End::TicketClosed);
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
