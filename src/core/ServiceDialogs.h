#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CountdownHold;
struct ProductModel;
struct SaleResult;

// The dialogs a service opens itself, below the screens: a failure the customer must see,
// the card sale's progress, the ticket step's receipt and kitchen dialogs, and the screens of
// a basket send (its cover and its outcome). The screens' dialog service implements them;
// services reach them through GVariables::serviceDialogs(). No service closes a dialog: each
// closes by its own route.
class ServiceDialogs {
public:
    virtual ~ServiceDialogs() = default;

    struct ErrorOptions {
        bool enableActions = true;
        bool removeColon = true;
        QString title;
    };

    // Holds the idle countdown (inAdOrHome) and shows the message; without actions only the
    // caller's pop closes it.
    virtual QCoro::Task<void> showErrorDialog(QString message, ErrorOptions options) = 0;
    QCoro::Task<void> showErrorDialog(QString message) { return showErrorDialog(std::move(message), ErrorOptions{}); }
    virtual QCoro::Task<void> showNormalDialog() = 0;
    // A spinner over the dimmed page that nothing but its opener closes.
    virtual QCoro::Task<void> showFullScreenLoadingDialog() = 0;
    virtual QCoro::Task<void> showCcvConnectionError(QString message) = 0;
    // A basket line, chosen portion or not: a yes deletes it through the basket service. When
    // isLastLine, the page below (the basket sheet) closes too.
    virtual QCoro::Task<void> showDeleteProductDialog(ProductModel line, bool isLastLine) = 0;
    // The order-done dialog: closes itself after a while and prepares for the next customer.
    virtual QCoro::Task<void> showOrderDoneDialog() = 0;
    virtual QCoro::Task<void> showReceiptSendDialog() = 0;
    // The waiting-for-the-kitchen dialog: it takes the place of a basket send's cover, and
    // goes with the send's outcome.
    virtual QCoro::Task<void> afterPaymentDialog() = 0;
    // The progress of a card sale: follows the payment state and closes itself once the sale
    // has ended; onCancel is the running terminal's cancel. Completes when it has closed: true
    // as paid, false after a failure, none when it was removed with the stack. Only the sale's
    // own outcome tells how it ended.
    virtual QCoro::Task<std::optional<bool>> getPaymentProgressDialog(std::function<void()> onCancel) = 0;

    // A basket send's cover: the full-screen loading dialog over the basket while the order is
    // sent (the sale holds the idle countdown meanwhile).
    virtual void coverSale() = 0;
    // The send's outcome as the customer sees it: the cover goes and the sale's hold on the
    // countdown is released; a closed ticket shows the order-done dialog, a failure the error
    // dialog (the basket sheet closing too when the point of sale took nothing), a declined sale
    // nothing more. Completes once the order-done dialog has closed, or once the error dialog
    // is open.
    virtual QCoro::Task<void> showSaleResult(SaleResult result, CountdownHold& saleHold) = 0;
};
