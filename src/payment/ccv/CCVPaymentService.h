#pragma once

#include "core/CardTerminal.h"
#include "core/RouteHandle.h"
#include "models/PaymentTypes.h"

#include <QPointer>

#include <optional>
#include <qcoro/qcorotask.h>

// Card sales on a CCV terminal over OPI. The outcome of a sale is the card terminal's
// (saleOutcome, also shown in the payment state), never a result of these calls. The registry
// holds CcvTerminalClient.
class CCVPaymentService : public CardTerminal {
public:
    virtual ~CCVPaymentService() = default;

    // Starts a sale for the amount: completes once the card payment request is under way, or
    // fails with a text (no terminal address, terminal unreachable).
    virtual QCoro::Task<void> startPayment(double amount) = 0;
    // Asks the terminal to abort the last card payment; fails with "Unkown Payment Id" when
    // none was sent in this run.
    virtual QCoro::Task<void> cancelPayment() = 0;
    // Asks for the last transaction and has its ticket printed again.
    virtual QCoro::Task<void> printLastTicket() = 0;
    // The reprint under a loading dialog, then a new sale for the basket total.
    virtual QCoro::Task<void> printLastTicketBeforePayment() = 0;
    // Asks the terminal for its status before an order: a ready terminal opens the main screen
    // (unless lastPaymentType is given: the customer switched to CCV in the payment-type dialog
    // and stays where he is). Completes once the request is written; the rest follows the answer.
    virtual QCoro::Task<void> checkCCVTerminalStatus(std::optional<PaymentTypes> lastPaymentType) = 0;
    QCoro::Task<void> checkCCVTerminalStatus() { return checkCCVTerminalStatus(std::nullopt); }
    // The same check for a CCV type just chosen in the payment-type dialog: when the terminal
    // cannot be reached, that dialog is closed by its own route, never whatever page is on top.
    virtual QCoro::Task<void> checkCCVTerminalStatus(PaymentTypes lastPaymentType, QPointer<RouteHandle> /*paymentTypeDialog*/) {
        co_await checkCCVTerminalStatus(std::optional<PaymentTypes>(std::move(lastPaymentType)));
    }
};
