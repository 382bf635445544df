#pragma once

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

struct ProductModel;
struct TransactionStatus;

// The dialogs a service opens itself, below the screens: a failure the customer must see,
// the card sale's progress, the ticket step's receipt and kitchen dialogs. The screens'
// dialog service implements them; services reach them through GVariables::serviceDialogs().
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
    // The waiting-for-the-kitchen dialog; its opener closes it.
    virtual QCoro::Task<void> afterPaymentDialog() = 0;
    // The progress of a card sale: completes, when it closes, with the sale as the dialog had
    // it then (a paid report, once shown, stays the outcome).
    virtual QCoro::Task<TransactionStatus> showPaymentProgress(std::function<void()> onCancel) = 0;
};
