#pragma once

#include "backend/AddOrderToTerminalResponseModel.h"
#include "backend/RequestModel.h"
#include "backend/SyncBasketStatusModel.h"
#include "backend/TicketSend.h"
#include "util/JsonRead.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct CCVCardServiceResponse;
struct DeviceInfoModel;
struct ProductModel;
class SettingProvider;

// The kiosk's link to the point of sale: the message-server probe, the ticket refresh, the
// card payment hand-off and the terminal ticket that carries a paid basket into the point of
// sale. Stateless: each send keeps its values in its own TicketSend.
class TerminalService {
public:
    TerminalService();
    virtual ~TerminalService() = default;

    // Refreshes the point of sale, runs the card payment and writes the ticket. Fails with a
    // readable text; a refused refresh closes the loading dialog first.
    virtual QCoro::Task<SyncBasketStatusModel> syncBasket();

    // The reachability probe: none when no connection is stored (nothing is sent), else the
    // value of data.messageServerAdrressControl. Every failure clears the connected-to-terminal
    // flag and reaches the caller.
    virtual QCoro::Task<std::optional<Json>> messageServerAdrressControl();

    // Reloads the token, then asks the point of sale to refresh its tickets: true when it
    // answered. Fails only when the token reload fails.
    virtual QCoro::Task<bool> postTicketRefresh(std::optional<TerminalModel> terminal);
    // Proves a connection by opening and closing a ticket; true, or fails with a readable text.
    virtual QCoro::Task<bool> checkTerminalSettings(TerminalModel terminal);

    // The payment hand-off: the sale of the selected payment kind under the progress dialog,
    // then, once paid (or at once for cash and without a payment type), the ticket step.
    // True when the ticket was closed, false when the sale was not paid. A paid sale whose
    // ticket fails, and a sale whose outcome the terminal never confirmed, fail after the
    // whole order was logged and the error receipt printed.
    QCoro::Task<std::optional<bool>> _syncBasketWithPayment(TicketSend& send);

    // The ticket step of one send: true when the ticket was closed, otherwise it fails.
    QCoro::Task<bool> ticketStep(TicketSend& send);

    // The message-server operations of the ticket, each logged under its own stage.
    QCoro::Task<std::optional<QString>> _registerTerminal(TerminalModel terminal);
    // Registers the terminal and opens its ticket; the terminal id (not the ticket's id).
    QCoro::Task<std::optional<QString>> _createTerminalTicket(TerminalModel terminal);
    QCoro::Task<void> _updateTerminalTicket(std::optional<DeviceInfoModel> device, std::optional<QString> terminalId,
                                            const SettingProvider& settings, TerminalModel terminal);
    QCoro::Task<AddOrderToTerminalResponseModel> _addOrderToTerminalTicket(ProductModel line, std::optional<QString> terminalId,
                                                                           TerminalModel terminal);
    QCoro::Task<void> _updateOrderOfTerminalTicket(std::optional<QString> orderUid, ProductModel line,
                                                   std::optional<QString> terminalId, TerminalModel terminal);
    // Pays with the card answer of the sale (a CCV sale's; none for the other kinds).
    QCoro::Task<void> _payTerminalTicket(std::optional<QString> terminalId, TerminalModel terminal,
                                         std::shared_ptr<const CCVCardServiceResponse> card = {},
                                         std::optional<qint64> saleCents = std::nullopt);
    // True when the point of sale closed the ticket.
    QCoro::Task<bool> _closeTerminalTicket(std::optional<QString> terminalId, TerminalModel terminal);

    // True when the point of sale knows the product or it was created there.
    QCoro::Task<bool> checkAndCreateProduct(std::optional<QString> productName, TerminalModel terminal);
    QCoro::Task<bool> _checkProductAvailable(std::optional<QString> productName, TerminalModel terminal);
    QCoro::Task<bool> _createProductAndClearCache(std::optional<QString> productName, TerminalModel terminal);

    std::chrono::milliseconds probeTimeOut{std::chrono::seconds(30)};
    // The pause before each order update, so the point of sale has stored the order first.
    std::chrono::milliseconds orderUpdatePause{500};
    // Writes the settings state's connected-to-terminal flag.
    std::function<void(bool)> setConnectedToTerminal;

private:
    // Sends one ticket document; the answer is logged under the stage, a failure under the
    // error stage, both with the request's body. An answer that rejects() names a refusal
    // fails as one.
    QCoro::Task<Json> sendLogged(RequestModel model, QString stage, QString errorStage,
                                 std::function<bool(const Json&)> rejects = {});
    // The ticket step of a card sale that was paid: a failure is reported with the kitchen
    // text and the error receipt, and the whole order is logged for the staff.
    QCoro::Task<bool> paidTicketStep(TicketSend& send);
    // A charged order that did not reach the point of sale: the whole order in one log event
    // ("Paid Order Not Sent"), then the error receipt; each once per send.
    QCoro::Task<void> reportPaidOrderNotSent(TicketSend& send, QString error);
    // The customer's message when the terminal never confirmed the outcome of the sale.
    static QString unconfirmedPaymentText(const std::optional<QString>& ticketNumber);
    // The customer's message when the terminal approved another amount than it was asked.
    static QString partialApprovalText(const TicketSend& send);
    // "Card approved 0.01 of 9.50" for the error receipt; empty when the amounts agree.
    static QString approvalNote(const TicketSend& send);
};
