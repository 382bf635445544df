/*
 * Opens the kiosk's dialogs as routes on the shared navigator; the coroutine versions then wait
 * until the route closes. Simple dialogs fill a Frame, which openFrame turns into QML properties,
 * while the others build their property map directly. Button presses come back as action strings
 * through RouteHandle::triggered, and the handlers decide whether to close the route, which lets
 * the waiting coroutine go on. The progress and receipt dialogs also follow the changed signals of
 * the shared providers. Texts of the current language are read at opening, so a later language
 * change does not reword an open dialog.
 */
#include "ui/DialogService.h"

#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/NewCustomer.h"
#include "models/ProductModel.h"
#include "ui/PaymentProgressModel.h"
#include "backend/BasketService.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "state/LanguageProvider.h"
#include "ui/KioskScreens.h"
#include "ui/ScreenMetrics.h"
#include "ui/SyncProgressModel.h"
#include "ui/Theme.h"
#include "core/Detached.h"
#include "ui/CurrentTexts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <qcoro/qcorotimer.h>

namespace {

// The current text catalogue.

const int wide = 344;    // a dialog's only button
// Half of wide, so a pair takes up the same 344 as a single button.
const int narrow = 172;  // one of two buttons

// Turns the buttons into maps, which QML can read by key. The action string is what comes back
// through triggered, so it must match the one the handler compares with.
QVariantList buttonList(const QList<DialogService::Button>& buttons) {
    QVariantList list;
    for (const DialogService::Button& b : buttons)
        list.append(QVariantMap{{QStringLiteral("action"), b.action},
                                {QStringLiteral("text"), b.text},
                                {QStringLiteral("color"), b.color},
                                {QStringLiteral("width"), b.width}});
    return list;
}

RouteSpec dialogRoute(const QString& source, QVariantMap properties, bool dismissible) {
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(source);
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = dismissible;
    routeSpec.properties = std::move(properties);
    return routeSpec;
}

double measuredDiagonalInches() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nan("");
    const QSizeF mm = screen->physicalSize();
    if (mm.isEmpty()) return std::nan("");
    return std::hypot(mm.width(), mm.height()) / 25.4;
}

}  // namespace

RouteHandle* DialogService::openRoute(RouteSpec routeSpec) { return GVariables::navigator().open(std::move(routeSpec)); }

// Opens the route and returns at once, leaving it to the caller to wait or to keep the handle.
// Without onAction nothing is connected, so button presses have no effect from here.
RouteHandle* DialogService::openFrame(Frame frame, std::function<void(RouteHandle*, const QString&)> onAction) {
    // Set before the route opens. Nothing in this function sets it back to false when the dialog
    // closes.
    if (frame.holdsCountdown) GVariables::settingProvider().setInAdOrHome(true);
    // The extras go in first, so a header, title, message or buttons entry among them is replaced
    // by the frame's own value.
    QVariantMap properties = frame.extra;
    properties.insert(QStringLiteral("header"), frame.header);
    properties.insert(QStringLiteral("title"), frame.title);
    properties.insert(QStringLiteral("message"), frame.message);
    properties.insert(QStringLiteral("buttons"), buttonList(frame.buttons));
    // The frame's fields are copied into the properties above, so only its source and dismissible
    // flag are still needed here.
    RouteHandle* route = openRoute(dialogRoute(frame.source, std::move(properties), frame.barrierDismissible));
    if (onAction)
        QObject::connect(route, &RouteHandle::triggered, route,
                         [route, onAction = std::move(onAction)](const QString& action) { onAction(route, action); });
    return route;
}

// Completes only when the route has closed, whether by a button, the barrier or other code.
QCoro::Task<void> DialogService::showCustomDialog(Frame frame, std::function<void(RouteHandle*, const QString&)> onAction) {
    RouteHandle* route = openFrame(std::move(frame), std::move(onAction));
    co_await route->closed();
}

QCoro::Task<void> DialogService::showConfirmationDialog(QString message, std::function<void()> onYes) {
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.attention,
                .message = std::move(message),
                .buttons = {{QStringLiteral("no"), t.no, Theme::color(Theme::red), narrow}, {QStringLiteral("yes"), t.yes, Theme::color(Theme::green), narrow}}};
    // Named, not built inside the co_await: this compiler destroys such a temporary twice, which
    // frees an action that holds anything (a shared flag, a copied text) while still in use.
    std::function<void(RouteHandle*, const QString&)> onAction = [onYes = std::move(onYes)](RouteHandle* route,
                                                                                           const QString& action) {
        // Only "no" closes the route here. On "yes" the dialog stays open until onYes or something
        // else closes it, and with an empty onYes the press does nothing.
        if (action == QLatin1String("no"))
            route->close();
        else if (action == QLatin1String("yes") && onYes)
            onYes();
    };
    co_await showCustomDialog(std::move(frame), std::move(onAction));
}

// Drops everything up to the first colon and joins the rest without colons: "A:B:C" becomes "BC".
// A message without a colon comes back unchanged.
QString DialogService::removeColons(const QString& message) {
    const QStringList pieces = message.split(QLatin1Char(':'));
    if (pieces.size() <= 1) return message;
    return pieces.mid(1).join(QString());
}

QCoro::Task<void> DialogService::showErrorDialog(QString message, ErrorOptions options) {
    RouteHandle* route = openErrorDialog(std::move(message), std::move(options));
    co_await route->closed();
}

RouteHandle* DialogService::openErrorDialog(QString message, ErrorOptions options) {
    const CurrentLanguageModel& t = texts();
    // enableActions governs both ways out, the ok button and a tap on the barrier, so they are
    // offered or withheld together.
    Frame frame{.header = t.error,
                .message = options.removeColon ? removeColons(message) : message,
                .title = options.title,
                .barrierDismissible = options.enableActions,
                .holdsCountdown = true};
    if (options.enableActions) frame.buttons = {{QStringLiteral("ok"), t.okText, Theme::color(Theme::red), wide}};
    // Without actions there is no button: only its opener closes it.
    return openFrame(std::move(frame), [enabled = options.enableActions](RouteHandle* route, const QString& action) {
        // The flag is copied into the handler because options is gone by the time a button is
        // pressed.
        if (enabled && action == QLatin1String("ok")) route->close();
    });
}

namespace {
// Shared handler of the dialogs with a single ok button; any other action is ignored.
void closeOnOk(RouteHandle* route, const QString& action) {
    if (action == QLatin1String("ok")) route->close();
}
}  // namespace

QCoro::Task<void> DialogService::showSomethinWrong() {
    // The reference is used only before the co_await. Frame takes its own copies of the texts, so
    // nothing depends on the catalogue while the dialog is open.
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.error,
                .message = t.pleaseTryAgain,
                .title = t.somethingWentWrong,
                .buttons = {{QStringLiteral("ok"), t.okText, Theme::color(Theme::red), wide}},
                .holdsCountdown = true};
    co_await showCustomDialog(std::move(frame), closeOnOk);
}

QCoro::Task<void> DialogService::showNormalDialog() {
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.attention,
                               .message = QStringLiteral("Your app is up to date!"),
                               .buttons = {{QStringLiteral("ok"), t.yes, Theme::color(Theme::green), wide}}};
    co_await showCustomDialog(std::move(frame), closeOnOk);
}

QCoro::Task<void> DialogService::showSaveSuccesDialog() {
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.successfull,
                               .message = t.successfullySaved,
                               .title = t.saved,
                               .buttons = {{QStringLiteral("ok"), t.okText, Theme::color(Theme::green), wide}}};
    co_await showCustomDialog(std::move(frame), closeOnOk);
}

// Returns null when the screen is large enough and no dialog was opened, so callers must check the
// handle. A diagonal supplied through screenDiagonalInches takes precedence over the measured one.
RouteHandle* DialogService::showOnlySupportTabletDialog() {
    const double inches = screenDiagonalInches ? screenDiagonalInches() : measuredDiagonalInches();
    if (inches >= 7) return nullptr;  // false for not-a-number too: an unmeasured screen is blocked
    // Not dismissible, and no action is connected here, so the dialog stays until the holder of
    // the handle or other code closes it.
    return openRoute(dialogRoute(QStringLiteral("dialogs/TabletSizeDialog.qml"),
                                 {{QStringLiteral("message"), texts().plometWork}}, false));
}

QCoro::Task<void> DialogService::showOrderDoneDialog() {
    const CurrentLanguageModel& t = texts();
    RouteHandle* route = openRoute(dialogRoute(QStringLiteral("dialogs/OrderDoneDialog.qml"),
                                               {{QStringLiteral("successText"), t.orderSentSuccess},
                                                {QStringLiteral("infoText"), t.orderSentInfoMessage}},
                                               false));
    // Lives in the coroutine's frame, so it survives the wait below and is destroyed when the
    // coroutine ends. If the route closes early, the timer goes with the frame and endOrderDone is
    // not run by it.
    QTimer timer;
    timer.setSingleShot(true);
    // The route is the context object, so a route that has been destroyed is not called.
    QObject::connect(&timer, &QTimer::timeout, route, [route] { endOrderDone(route); });
    timer.start(orderDoneMs);
    co_await route->closed();
    // Runs after the route has closed, by the timer or otherwise, so that listeners of the
    // settings state refresh once the dialog is gone.
    GVariables::settingProvider().notify();
}

void DialogService::endOrderDone(RouteHandle* route) {
    // Closes its own route, never a page opened over it meanwhile.
    route->close();
    // Detached because this is a plain function called from a timer and cannot wait for the
    // preparation to finish.
    detached(NewCustomer::prepare(false), QStringLiteral("Prepare For New Customer"));
}

RouteSpec DialogService::addedToBasketRoute() {
    RouteSpec routeSpec = dialogRoute(QStringLiteral("dialogs/AddedToBasketDialog.qml"),
                                      {{QStringLiteral("message"), texts().addedToBasket}, {QStringLiteral("transparentBarrier"), true}}, false);
    // The menu stays in sight under the check mark: once it goes, the next product counts at once.
    routeSpec.seeThrough = true;
    return routeSpec;
}

// Shows the added-to-basket dialog, not the end-of-order one of showOrderDoneDialog. It starts no
// timer and cannot be dismissed, so the caller must close it through the returned handle.
RouteHandle* DialogService::orderDoneDialog() { return openRoute(addedToBasketRoute()); }

// Asks before deleting. "No" or a dismissal leaves the basket alone; "yes" runs deleteLine and
// closes the dialog only after it has finished.
QCoro::Task<void> DialogService::showDeleteProductDialog(std::function<QCoro::Task<void>()> deleteLine, bool isLastLine) {
    const CurrentLanguageModel& t = texts();
    RouteHandle* route = openRoute(dialogRoute(QStringLiteral("dialogs/AlertDialog.qml"),
                                               {{QStringLiteral("title"), t.productWillBeDeleted},
                                                {QStringLiteral("message"), t.sureDeleteProduct},
                                                {QStringLiteral("noText"), t.no},
                                                {QStringLiteral("yesText"), t.yes}},
                                               true));
    auto onYes = [this, route, deleteLine, isLastLine]() -> QCoro::Task<void> {
        // With nothing to run, an error is shown over the question, which stays open. The error
        // frame set the in-ad-or-home flag to true through holdsCountdown, so it is put back to
        // false once the error has closed.
        if (!deleteLine) {
            co_await showSomethinWrong();
            GVariables::settingProvider().setInAdOrHome(false);
            co_return;
        }
        co_await deleteLine();
        // The dialog can be dismissed while the deletion runs. In that case the pop below is
        // skipped as well, since the user has already moved on.
        if (route->isClosed()) co_return;
        route->close();
        // Comes after the close, so that the pop takes the page underneath and not this dialog.
        // Needed only for the last line, which leaves the basket empty.
        if (isLastLine) GVariables::navigator().pop();  // the basket sheet below
    };
    QObject::connect(route, &RouteHandle::triggered, route, [route, onYes](const QString& action) {
        if (action == QLatin1String("no"))
            route->close();
        else if (action == QLatin1String("yes"))
            detached(onYes(), QStringLiteral("Delete Product To Basket"));
    });
    co_await route->closed();
}

QCoro::Task<void> DialogService::showDeleteProductDialog(ProductModel line, bool isLastLine) {
    // The line itself identifies what goes: a product without portions has no chosen portion.
    auto deleteLine = [line]() { return GVariables::basketService().deleteProductFromBasket(line); };
    // The lambda converts to std::function, which selects the other overload and not this one
    // again.
    co_await showDeleteProductDialog(deleteLine, isLastLine);
}

// The payment provider owns the choice between SMS and e-mail; the route only mirrors it. Presses
// change the provider, and its changed signal copies both flags back into the route's properties.
QCoro::Task<void> DialogService::showReceiptSendDialog() {
    const CurrentLanguageModel& t = texts();
    PaymentProvider& state = GVariables::paymentProvider();
    RouteHandle* route = openRoute(dialogRoute(QStringLiteral("dialogs/ReceiptSendDialog.qml"),
                                               {{QStringLiteral("heading"), t.receiptSend},
                                                {QStringLiteral("smsText"), t.sendSms},
                                                {QStringLiteral("emailText"), t.sendEmail},
                                                {QStringLiteral("phoneLabel"), t.enterPhoneNumber},
                                                {QStringLiteral("emailLabel"), t.enterEmailAdress},
                                                {QStringLiteral("sendText"), t.send},
                                                {QStringLiteral("smsSelected"), state.smsSelected()},
                                                {QStringLiteral("emailSelected"), state.emailSelected()}},
                                               true));
    // With the route as context, the connection ends when the route is destroyed, although the
    // provider lives on.
    QObject::connect(&state, &PaymentProvider::changed, route, [route, &state] {
        route->setProperty(QStringLiteral("smsSelected"), state.smsSelected());
        route->setProperty(QStringLiteral("emailSelected"), state.emailSelected());
    });
    QObject::connect(route, &RouteHandle::triggered, route, [route, &state](const QString& action) {
        // The row toggles the current choice, whereas the box sends the state it wants:
        // "smsBox:true" selects SMS and "smsBox:false" clears it, whatever was set before.
        if (action == QLatin1String("smsRow"))
            state.selectSms(!state.smsSelected());
        else if (action == QLatin1String("smsBox:true") || action == QLatin1String("smsBox:false"))
            state.selectSms(action.endsWith(QLatin1String("true")));
        else if (action == QLatin1String("email"))
            state.selectEmail();
        else if (action == QLatin1String("send"))
            route->close();
    });
    co_await route->closed();
}

QCoro::Task<void> DialogService::showFullScreenLoadingDialog() {
    RouteHandle* route = openFullScreenLoadingDialog();
    co_await route->closed();
}

// Has no properties and cannot be dismissed, so code has to close it, usually through the handle
// from openFullScreenLoadingDialog.
RouteSpec DialogService::fullScreenLoadingRoute() { return dialogRoute(QStringLiteral("dialogs/FullScreenLoadingDialog.qml"), {}, false); }

RouteHandle* DialogService::openFullScreenLoadingDialog() { return openRoute(fullScreenLoadingRoute()); }

QCoro::Task<void> DialogService::showCcvConnectionError(QString message) {
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.error,
                .message = std::move(message),
                .buttons = {{QStringLiteral("tryAgain"), t.tryAgain, Theme::color(Theme::green), narrow},
                            {QStringLiteral("settings"), t.settings, Theme::color(Theme::grey), narrow}},
                .holdsCountdown = true};
    // "Try again" only closes the dialog, which ends the wait; trying again is up to the caller.
    // "Settings" opens the pin screen on top and leaves this error open beneath it.
    co_await showCustomDialog(std::move(frame), [this](RouteHandle* route, const QString& action) {
        if (action == QLatin1String("tryAgain"))
            route->close();
        else if (action == QLatin1String("settings"))
            detached(showPinScreenDialog(), QStringLiteral("Pin Screen"));
    });
}

// Fills both placeholders: "Pick {qty} of {groupName}" with 2 and "Sauces" gives "Pick 2 of
// Sauces". The quantity goes first, so a group name that happens to contain "{qty}" is kept as it
// is.
QString DialogService::requirementLine(QString templateText, int qty, const QString& groupName) {
    return templateText.replace(QStringLiteral("{qty}"), QString::number(qty))
        .replace(QStringLiteral("{groupName}"), groupName);
}

// Shows one line per requirement. templateText is a reference, so it must be read before the first
// suspension, as the loop below does; using it after the co_await would rely on the caller's text
// still existing.
QCoro::Task<void> DialogService::requirementDialog(QList<TagRequirement> requirements, const QString& templateText) {
    QStringList lines;
    for (const TagRequirement& r : requirements) lines.append(requirementLine(templateText, r.qty, r.groupName));
    const CurrentLanguageModel& t = texts();
    Frame frame{.header = t.attention,
                               .buttons = {{QStringLiteral("ok"), t.okText, Theme::color(Theme::red), wide}},
                               .source = QStringLiteral("dialogs/RequirementsDialog.qml"),
                               .extra = {{QStringLiteral("lines"), lines},
                                         {QStringLiteral("maxBodyHeight"), ScreenMetrics::instance().h(0.3)}}};
    co_await showCustomDialog(std::move(frame), closeOnOk);
}

QCoro::Task<void> DialogService::showMaxValueRequirementDialog(QList<TagRequirement> maxRequirements) {
    // The maximum text comes from a function of this service, while the minimum text below is read
    // straight from the language catalogue.
    co_await requirementDialog(std::move(maxRequirements), maxTagRequiredText());
}

QCoro::Task<void> DialogService::showMinValueRequirementDialog(QList<TagRequirement> minRequirements) {
    co_await requirementDialog(std::move(minRequirements), texts().minTagRequiredError);
}

QCoro::Task<void> DialogService::showLoadingDialogWithHint() {
    SettingProvider& state = GVariables::settingProvider();
    // Created without a parent because the route does not exist yet; setParent below hands it
    // over, so that it is deleted together with the route.
    auto* progress = new SyncProgressModel;
    // Copies the provider's download state into the model. A total length that is not known
    // becomes an empty string.
    auto refresh = [progress, &state] {
        progress->update({state.updateHintText(), state.currentDownload(), state.mediaDownloading(),
                          state.receivedValue(), state.downloadTotalMediaLength().value_or(QString())});
    };
    // Called once before opening, so the dialog starts with the present state and does not wait
    // for the next notification.
    refresh();
    RouteHandle* route = openFrame({.header = texts().loading,
                                    .barrierDismissible = false,
                                    .source = QStringLiteral("dialogs/SyncProgressDialog.qml"),
                                    .extra = {{QStringLiteral("progress"), QVariant::fromValue<QObject*>(progress)}}});
    progress->setParent(route);
    // The model is the context object, so updates stop when it is deleted with its route.
    QObject::connect(&state, &SettingProvider::changed, progress, refresh);
    co_await route->closed();
}

void DialogService::closeSyncProgress() {
    // Looks the route up through the navigator, so no handle has to be kept. With no sync dialog
    // open this does nothing.
    if (RouteHandle* progress = SyncProgressModel::openRoute(GVariables::navigator())) progress->close();
}

QCoro::Task<void> DialogService::showSecondsRemaningDialog() {
    const CurrentLanguageModel& t = texts();
    QString message = t.sessionEnding;
    // The catalogue text may hold a backslash followed by the letter n; those two characters
    // become a real line break.
    message.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    Frame frame{.header = QStringLiteral("Attention!"),
                               .message = message,
                               .buttons = {{QStringLiteral("continue"), t.continueKey, Theme::color(Theme::red), wide}},
                               .source = QStringLiteral("dialogs/SessionEndingDialog.qml"),
                               .extra = {{QStringLiteral("ringSeconds"), sessionRingSeconds}}};
    co_await showCustomDialog(std::move(frame), [](RouteHandle* route, const QString& action) {
                                  // Closing is all that happens here; whatever follows from the
                                  // answer is left to the code awaiting this dialog.
                                  if (action == QLatin1String("continue")) route->close();
                              });
}

// Cannot be dismissed by the user. The model must be alive when the route opens, since only its
// pointer is passed on.
RouteSpec DialogService::paymentProgressRoute(QObject* progress) {
    return dialogRoute(QStringLiteral("dialogs/PaymentProgressDialog.qml"), {{QStringLiteral("progress"), QVariant::fromValue<QObject*>(progress)}},
                       false);
}

// Opens the dialog without waiting and returns its route. The order matters: the close delays and
// first refresh come before opening, so QML finds a filled model, while parent and attach need the
// route that opening returns.
RouteHandle* DialogService::openPaymentProgress(std::function<void()> onCancel) {
    auto* progress = new PaymentProgressModel(std::move(onCancel));
    progress->paidCloseMs = paymentPaidCloseMs;
    progress->failedCloseMs = paymentFailedCloseMs;
    progress->refresh();
    RouteHandle* route = openRoute(paymentProgressRoute(progress));
    progress->setParent(route);
    progress->attach(route);
    // The receiver is the model, so the connection ends when the model is deleted with its route.
    QObject::connect(&GVariables::paymentProvider(), &PaymentProvider::changed, progress, &PaymentProgressModel::refresh);
    return route;
}

// Gives the value the route was closed with as true or false, or nullopt when it closed without
// one. Callers should therefore tell nullopt apart from false.
QCoro::Task<std::optional<bool>> DialogService::getPaymentProgressDialog(std::function<void()> onCancel) {
    RouteHandle* route = openPaymentProgress(std::move(onCancel));
    const QVariant result = co_await route->closed();
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
}

