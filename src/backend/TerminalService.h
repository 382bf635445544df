#pragma once

#include "backend/AddOrderToTerminalResponseModel.h"
#include "backend/RequestModel.h"
#include "backend/SyncBasketStatusModel.h"
#include "backend/TicketSend.h"
#include "util/JsonRead.h"

#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct DeviceInfoModel;
struct PaymentTypes;
struct ProductModel;
struct SaleOrder;
struct SaleResult;

// The kiosk's link to the point of sale: the message-server probe, the ticket refresh, the
// basket send (run by its owner, Sale) and the terminal ticket that carries a paid order into
// the point of sale. Stateless: each send keeps its values in its own TicketSend.
class TerminalService {
public:
    TerminalService();
    virtual ~TerminalService() = default;

    // One basket send of the order: its one outcome, never a failure.
    virtual QCoro::Task<SaleResult> sell(SaleOrder order);
    // The basket as it stands, sent: whether the sale was paid and its ticket number; fails
    // with a readable text (as a PaidOrderNotSent when a card may have been charged).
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

    // The payment hand-off of a send whose refresh succeeded (Sale::handOff): true when the
    // ticket was closed, false when the sale was not paid; fails otherwise.
    QCoro::Task<std::optional<bool>> _syncBasketWithPayment(TicketSend& send);

    // The ticket step of one send, written from its order: true when the ticket was closed,
    // otherwise it fails (after the error receipt, and for a charged order its record).
    QCoro::Task<bool> ticketStep(TicketSend& send);

    // The message-server operations of the ticket, each logged under its own stage.
    QCoro::Task<std::optional<QString>> _registerTerminal(TerminalModel terminal);
    // Registers the terminal and opens its ticket; the terminal id (not the ticket's id). The
    // open ticket as the answer names it (id, number, uid) goes to `opened` when one is given.
    QCoro::Task<std::optional<QString>> _createTerminalTicket(TerminalModel terminal, std::optional<Json>* opened = nullptr);
    // Marks the ticket with the kiosk's name and the order's payment and delivery type.
    QCoro::Task<void> _updateTerminalTicket(std::optional<DeviceInfoModel> device, std::optional<QString> terminalId,
                                            const SaleOrder& order, TerminalModel terminal);
    QCoro::Task<AddOrderToTerminalResponseModel> _addOrderToTerminalTicket(ProductModel line, std::optional<QString> terminalId,
                                                                           TerminalModel terminal);
    // The answer: the ticket's orders and what remains to be paid.
    QCoro::Task<Json> _updateOrderOfTerminalTicket(std::optional<QString> orderUid, ProductModel line,
                                                   std::optional<QString> terminalId, TerminalModel terminal);
    // Pays with the payment type and the card data of the sale (a CCV sale's; none for the
    // other kinds).
    QCoro::Task<void> _payTerminalTicket(std::optional<QString> terminalId, TerminalModel terminal,
                                         std::optional<PaymentTypes> paymentType, std::optional<CardData> card = std::nullopt,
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
};
