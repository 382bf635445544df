#pragma once

#include "core/ServiceDialogs.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class RouteHandle;
class SettingsViewModel;
struct DeliveryTypesModel;
struct PaymentTypes;
struct ProductModel;
struct RouteSpec;
struct TransactionStatus;

// The kiosk's modal dialogs. Each is a route on the page stack; each method completes
// when its route has closed (unless it says otherwise). The QML dialogs only lay out what
// they are given and report their buttons (RouteHandle::trigger); what a button does is
// decided here.
class DialogService : public ServiceDialogs {
public:

    // A button of the common frame: the action its press reports, its label, colour, width.
    struct Button {
        QString action;
        QString text;
        QColor color;
        int width = 172;
    };
    // What the common frame shows: a header strip, an optional title, the message (or the
    // body of a dialog of its own) and one row of buttons.
    struct Frame {
        QString header;
        QString message;
        QString title;
        QList<Button> buttons;
        bool barrierDismissible = true;
        QString source = QStringLiteral("dialogs/MessageDialog.qml");  // a dialog with a body of its own
        QVariantMap extra;                                             // that body's properties
        // An error the customer must read: from its opening the idle countdown is held
        // (inAdOrHome) until an order starts or goes on.
        bool holdsCountdown = false;
    };
    // One unmet minimum or exceeded maximum of an order tag group.
    struct TagRequirement {
        QString groupName;  // "***" when the group has no display name
        int qty = 0;
    };

    // The common frame; onAction gets every button press (the frame stays open until the
    // handler closes it). Opens at once and completes when the route has closed.
    QCoro::Task<void> showCustomDialog(Frame frame, std::function<void(RouteHandle*, const QString&)> onAction = {});
    RouteHandle* openFrame(Frame frame, std::function<void(RouteHandle*, const QString&)> onAction = {});

    // "No" and a tap outside close it; "yes" runs onYes, which closes the dialog itself.
    virtual QCoro::Task<void> showConfirmationDialog(QString message, std::function<void()> onYes);
    // Holds the idle countdown (inAdOrHome) and shows the message; without actions only the
    // caller's pop closes it.
    QCoro::Task<void> showErrorDialog(QString message, ErrorOptions options) override;
    using ServiceDialogs::showErrorDialog;
    // The same dialog, returned open: its opener closes it by this handle and so never closes
    // a dialog that another flow opened over it.
    RouteHandle* openErrorDialog(QString message, ErrorOptions options);
    // Drops everything up to the first colon and the later colons themselves.
    static QString removeColons(const QString& message);
    virtual QCoro::Task<void> showSomethinWrong();
    QCoro::Task<void> showNormalDialog() override;
    QCoro::Task<void> showSaveSuccesDialog();
    // Blocks the kiosk for good on a screen under 7 inches (or one that cannot be measured);
    // the block's route, or null when the screen is large enough.
    RouteHandle* showOnlySupportTabletDialog();
    // A start-up step failed: the error and one button that tries again. Holds the idle
    // countdown; a tap outside does nothing. True when the customer or staff asked to try
    // again, false when the dialog was removed with the rest of the stack.
    QCoro::Task<bool> showStartUpError(QString message);
    // The order-done dialog: closes itself after orderDoneMs and prepares for the next customer.
    QCoro::Task<void> showOrderDoneDialog() override;
    // The order-done dialog's time is up: it closes, and the next customer is prepared for.
    static void endOrderDone(RouteHandle* route);
    // The added-to-basket confirmation; the caller closes it (returned at once).
    RouteHandle* orderDoneDialog();
    // What that confirmation shows, in the current language.
    static RouteSpec addedToBasketRoute();
    // The product-detail dialog over that dialog model, which the caller keeps alive.
    static RouteSpec productDetailRoute(QObject* detail);
    // The spinner over the dimmed screen, and the payment progress dialog over that progress
    // model (which the caller keeps alive).
    static RouteSpec fullScreenLoadingRoute();
    static RouteSpec paymentProgressRoute(QObject* progress);
    // Deletes a basket line after a yes. Without a line to delete (no deleteLine) a yes brings
    // the something-went-wrong dialog instead. When isLastLine, the page below (the basket
    // sheet) closes too.
    virtual QCoro::Task<void> showDeleteProductDialog(std::function<QCoro::Task<void>()> deleteLine, bool isLastLine);
    // The same for a basket line, chosen portion or not: a yes deletes it through the basket service.
    QCoro::Task<void> showDeleteProductDialog(ProductModel line, bool isLastLine) override;
    QCoro::Task<void> showReceiptSendDialog() override;
    // The waiting-for-the-kitchen dialog: in place of a basket send's cover, when one is up.
    QCoro::Task<void> afterPaymentDialog() override;
    // A spinner over the dimmed page that nothing but its opener closes.
    QCoro::Task<void> showFullScreenLoadingDialog() override;
    // The same dialog, returned open.
    virtual RouteHandle* openFullScreenLoadingDialog();
    QCoro::Task<void> showCcvConnectionError(QString message) override;
    QCoro::Task<void> showMaxValueRequirementDialog(QList<TagRequirement> maxRequirements);
    QCoro::Task<void> showMinValueRequirementDialog(QList<TagRequirement> minRequirements);
    // The product-detail dialog (a menu product, or a basket line to replace when isEdit);
    // completes once it is shown, without waiting for it to close.
    virtual QCoro::Task<void> getProductDetail(ProductModel product, bool isEdit = false);
    // The synchronisation progress; follows the settings state until the synchronisation closes it.
    QCoro::Task<void> showLoadingDialogWithHint();
    // The idle countdown's session-ending dialog with its 10-second ring.
    QCoro::Task<void> showSecondsRemaningDialog();
    // The progress of a card sale on a terminal, following the payment state; a tap outside
    // does not close it. Completes with true when it closed as paid, false when it closed
    // after a failure (none when it was removed from the stack). onCancel is the running
    // client's cancel: the dialog neither waits for it nor shows its failures.
    QCoro::Task<std::optional<bool>> getPaymentProgressDialog(std::function<void()> onCancel) override;
    // The basket sheet over the current page, the basket button's action; completes when it
    // has closed. The settings state hears of it before it opens and after it has closed.
    QCoro::Task<void> showBasket();
    // The choice dialogs of the ordering pages; each completes when it has closed. A failing
    // read of what they offer opens nothing and fails.
    QCoro::Task<void> showChangeLanguage();
    QCoro::Task<void> showChangePaymentType();
    QCoro::Task<void> showChangeDeliveryType();

    // The sheets of the order start, full pages that a downward drag, the bottom bar's back
    // arrow or a tap outside dismisses (which sets nothing). The order-type sheet sets the
    // delivery type from the order type chosen; with showPaymentTypes it opens the payment-type
    // sheet over itself, otherwise it takes the payment type at defaultPaymentIndex (-1: none,
    // the payment type stays as it is). The payment-type sheet sets the delivery type (none
    // changes nothing) and the payment type chosen; without payment types it offers one that is
    // paid like cash. A choice opens the main screen (for a CCV payment type through the
    // terminal status check), which removes the sheets. Both complete with the route's result:
    // none once dismissed or removed.
    QCoro::Task<std::optional<bool>> showBottomSheetSelectOrderType(QList<DeliveryTypesModel> orderTypes, int defaultPaymentIndex,
                                                                    QList<PaymentTypes> paymentTypes, bool showPaymentTypes);
    QCoro::Task<std::optional<bool>> showBottomSheetSelectOrderPaymentType(std::optional<QString> deliveryType,
                                                                           QList<PaymentTypes> paymentTypes);

    // The same dialog, completing, when it closes, with the sale as the dialog showed it then
    // (a paid report, once shown, stays what it shows).
    QCoro::Task<TransactionStatus> showPaymentProgress(std::function<void()> onCancel);

    // The screens of a basket send: its cover, and its outcome (see ServiceDialogs).
    void coverSale() override;
    QCoro::Task<void> showSaleResult(SaleResult result, CountdownHold& saleHold) override;
    // The staff PIN pad; completes when it closes (a correct PIN or a tap outside). A correct
    // PIN opens the settings screen, or with canExit asks whether to close the application.
    virtual QCoro::Task<void> showPinScreenDialog(bool canExit = false);
    // The settings download's start: without local settings (first setup) the full update
    // runs at once; otherwise staff choose the full update or the update without media, and a
    // tap outside starts nothing. Nothing opens when the local settings cannot be read.
    QCoro::Task<void> showUpdateDbType(SettingsViewModel* screen);

    // "{qty}" and "{groupName}" filled in.
    static QString requirementLine(QString templateText, int qty, const QString& groupName);
    // The maximum dialog's line.
    static QString maxTagRequiredText() { return QStringLiteral("You can select at most {qty} from {groupName}"); }

    int orderDoneMs = 2000;
    // The payment progress dialog closes this long after a paid / a failed sale.
    int paymentPaidCloseMs = 1000;
    int paymentFailedCloseMs = 5000;
    int sessionRingSeconds = 10;
    // The screen diagonal in inches (not a number when it cannot be measured).
    std::function<double()> screenDiagonalInches;

private:
    QCoro::Task<void> requirementDialog(QList<TagRequirement> requirements, const QString& templateText);
    // Opens the payment progress dialog; its model is a child of the returned route.
    RouteHandle* openPaymentProgress(std::function<void()> onCancel);
    static RouteHandle* openRoute(RouteSpec routeSpec);
    // The running send's cover comes down (the loading or the waiting-for-the-kitchen dialog).
    void closeSaleCover();
    // The error dialog of a send that failed; the order goes on once it has closed.
    QCoro::Task<void> showSendError(QString text);

    QPointer<RouteHandle> m_saleCover;
    // The basket sheet open now (showBasket), which a send the point of sale refused closes.
    QPointer<RouteHandle> m_basketSheet;
};
