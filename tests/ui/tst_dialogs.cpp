/*
 * Drives the kiosk's shared dialogs from C++ and checks what they show, what their buttons do and
 * when they end. A typical case calls DialogService, which opens a route on the navigator and
 * hands back a task; the case reads the route's properties, sends it a tap with trigger() or
 * dismiss(), and asks the task whether the dialog is over. The services are reached through
 * GVariables, so init() has to build a TestWorld and open a menu page first, and a case therefore
 * starts at stack depth 1. Two cases drive SyncProgressModel without a dialog, and the last one
 * drives the toast queue.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/DialogService.h"
#include "state/GetToast.h"
#include "ui/KioskScreens.h"
#include "ui/NewCustomer.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "state/PaymentProvider.h"
#include "ui/Calculations.h"
#include "state/SettingProvider.h"
#include "ui/SyncProgressModel.h"

#include <QTest>
#include <optional>

namespace {

// Fills in the source alone and leaves the rest of the spec at its defaults. page("menu") gives
// qrc:/menu, which only has to be an address: the cases look at the depth of the stack and at
// which route is on top, not at what the page holds.
RouteSpec page(const char* name) {
    RouteSpec routeSpec;
    routeSpec.source = QUrl(QStringLiteral("qrc:/") + QLatin1String(name));
    return routeSpec;
}

// Uses top() unchecked, so a route must be open; the menu page from init() sees to that.
QString topSource() { return GVariables::navigator().top()->source().toString(); }
// Reads the property anew at each call, from whichever route is on top at that moment. A name the
// route doesn't have gives an invalid QVariant, which reads as empty text, false or 0, so a
// misspelt name looks like an empty value and not like an error.
QVariant topProperty(const char* name) { return GVariables::navigator().top()->properties().value(QLatin1String(name)); }

// Collects the actions in the order the route lists its buttons, so comparing the result checks
// the order as well. A route with no "buttons" property gives an empty list, the same as one whose
// list is empty.
QStringList buttonActions(RouteHandle* route) {
    QStringList actions;
    for (const QVariant& b : route->properties().value(QStringLiteral("buttons")).toList())
        actions << b.toMap().value(QStringLiteral("action")).toString();
    return actions;
}

}  // namespace

// The common dialogs driven from C++ through their routes, without a window.
class DialogsTest : public QObject {
    Q_OBJECT
    std::optional<TestWorld> m_world;  // one per case

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so rows don't
    // share a basket, a stack or settings. The world comes first because the lines after it
    // already use its services.
    void init() {
        m_world.emplace();
        // The preparer is set through a static call and not through the world, so a new world
        // alone is not relied on to clear it. With none set, the order-done case goes through the
        // kiosk's own preparation.
        NewCustomer::setPreparer(nullptr);
        // The page under the dialogs: a dialog opened straight from here stands at depth 2, and
        // closing it leads back to 1.
        GVariables::navigator().open(page("menu"));
        GVariables::settingProvider().setInAdOrHome(false);  // an order is running
    }
    // Runs after a failed case too. The preparer must go here, because one case sets a lambda that
    // refers to a local variable of that case, and it must not be called once the case has
    // returned.
    void cleanup() {
        m_world.reset();
        NewCustomer::setPreparer(nullptr);
    }

    // Qt Test feeds these rows to the function of the same name without _data. With removeColon
    // set, the text up to and including the first colon goes, and later colons go without the text
    // around them; a message without a colon stays whole.
    void theErrorDialogCleansColons_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("removeColon");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no colon") << "Printer offline" << true << "Printer offline";
        QTest::newRow("one colon") << "SocketException: refused" << true << " refused";
        // "A" goes with the first colon, leaving " b: c"; then the second colon goes and both
        // blanks stay, giving " b c".
        QTest::newRow("two colons keep the blanks") << "A: b: c" << true << " b c";
        QTest::newRow("ends in a colon") << "Nothing after:" << true << "";
        QTest::newRow("only a colon") << ":" << true << "";
        QTest::newRow("left alone") << "A: b: c" << false << "A: b: c";
    }
    void theErrorDialogCleansColons() {
        QFETCH(QString, message);
        QFETCH(bool, removeColon);
        QFETCH(QString, shown);
        // The options not named here keep their defaults, which is why the header is expected to
        // read "Error!" in each row.
        auto dialog = GVariables::dialogService().showErrorDialog(message, {.removeColon = removeColon});
        QCOMPARE(topProperty("message").toString(), shown);
        QCOMPARE(topProperty("header").toString(), QStringLiteral("Error!"));
        GVariables::navigator().top()->trigger(QStringLiteral("ok"));
        // Checked without a turn of the event loop, so the tap on "ok" has to end the task before
        // trigger() returns.
        QVERIFY(dialog.isReady());
    }

    // Both forms of the dialog set inAdOrHome, which is what holds the countdown. They differ in
    // who may end them: with actions a tap is enough, without them the route has to be popped from
    // outside.
    void theErrorDialogHoldsTheCountdownAndWithoutActionsOnlyTheCallerClosesIt() {
        NavigationService& nav = GVariables::navigator();
        auto withActions = GVariables::dialogService().showErrorDialog(QStringLiteral("x"));
        QVERIFY(GVariables::settingProvider().inAdOrHome());
        QCOMPARE(buttonActions(nav.top()), QStringList{QStringLiteral("ok")});
        nav.top()->dismiss();  // a tap outside
        QVERIFY(withActions.isReady());

        // Put back by hand, so that the check after the next dialog cannot pass on a value the
        // first one left behind.
        GVariables::settingProvider().setInAdOrHome(false);
        auto without = GVariables::dialogService().showErrorDialog(
            QStringLiteral("Message server: down"), {.enableActions = false, .title = QStringLiteral("Connection")});
        QVERIFY(GVariables::settingProvider().inAdOrHome());
        QVERIFY(buttonActions(nav.top()).isEmpty());
        QCOMPARE(topProperty("title").toString(), QStringLiteral("Connection"));
        // Neither a tap outside nor an "ok" sent without a button may end this form. The depth
        // stays at 2, the menu and the dialog, until pop() takes the route away, and that is also
        // what completes the task.
        nav.top()->dismiss();
        nav.top()->trigger(QStringLiteral("ok"));
        QVERIFY(!without.isReady());
        QCOMPARE(nav.depth(), 2);
        nav.pop();
        QVERIFY(without.isReady());
        QCOMPARE(nav.depth(), 1);
    }

    // The column "how" holds the action to trigger, or "outside" for a dismissal. "closed" says
    // whether the tap alone ends the dialog, which is not so for "yes".
    void theConfirmation_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ranYes");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no") << "no" << false << true;
        QTest::newRow("yes leaves the closing to the action") << "yes" << true << false;
        QTest::newRow("tap outside") << "outside" << false << true;
    }
    void theConfirmation() {
        QFETCH(QString, how);
        QFETCH(bool, ranYes);
        QFETCH(bool, closed);
        bool yes = false;
        // The action refers to the local flag, so the dialog has to be over before the case
        // returns.
        auto dialog = GVariables::dialogService().showConfirmationDialog(QStringLiteral("Sure?"), [&] { yes = true; });
        RouteHandle* route = GVariables::navigator().top();
        QCOMPARE(buttonActions(route), (QStringList{QStringLiteral("no"), QStringLiteral("yes")}));
        if (how == QLatin1String("outside"))
            route->dismiss();
        else
            route->trigger(how);
        QCOMPARE(yes, ranYes);
        QCOMPARE(dialog.isReady(), closed);
        // After "yes" the dialog is still open, and the test does what the caller's action would
        // do in the kiosk: it pops the route. The task must then complete as it does in the other
        // rows.
        if (!closed) GVariables::navigator().pop();
        QVERIFY(dialog.isReady());
    }

    // The case starts from depth 3: menu, basket and dialog. Deleting the only line takes away
    // dialog and basket and leaves 1; deleting another line takes away the dialog and leaves 2.
    void deletingALine_data() {
        QTest::addColumn<bool>("isLastLine");
        QTest::addColumn<int>("depthAfter");
        QTest::newRow("the only line closes the basket too") << true << 1;
        QTest::newRow("another line closes only the dialog") << false << 2;
    }
    void deletingALine() {
        QFETCH(bool, isLastLine);
        QFETCH(int, depthAfter);
        NavigationService& nav = GVariables::navigator();
        nav.open(page("basket"));
        int deleted = 0;
        auto dialog = GVariables::dialogService().showDeleteProductDialog(
            [&]() -> QCoro::Task<void> { ++deleted; co_return; }, isLastLine);
        QCOMPARE(nav.depth(), 3);
        nav.top()->trigger(QStringLiteral("yes"));
        QCOMPARE(deleted, 1);
        QVERIFY(dialog.isReady());
        QCOMPARE(nav.depth(), depthAfter);
    }

    // An empty function means there is nothing to delete. The error dialog then opens over the
    // delete dialog, at depth 4, and the delete dialog stays open beneath it for another answer.
    void deletingWithoutALineShowsSomethingWentWrong() {
        NavigationService& nav = GVariables::navigator();
        nav.open(page("basket"));
        // The line is passed as the last one, yet the basket is still open at the end (depth 2):
        // closing it belongs to a deletion that took place, not to the tap on "yes".
        auto dialog = GVariables::dialogService().showDeleteProductDialog(std::function<QCoro::Task<void>()>(), true);
        // Kept because top() is the error dialog after the tap; the handle later proves that the
        // same delete dialog has come back on top and not a new one.
        RouteHandle* deleteDialog = nav.top();
        deleteDialog->trigger(QStringLiteral("yes"));
        QCOMPARE(nav.depth(), 4);
        QCOMPARE(topProperty("title").toString(), QStringLiteral("Something Went Wrong"));
        QVERIFY(GVariables::settingProvider().inAdOrHome());
        nav.top()->trigger(QStringLiteral("ok"));
        // Closing the error gives the countdown free again, although the delete dialog is still
        // open.
        QVERIFY(!GVariables::settingProvider().inAdOrHome());
        QCOMPARE(nav.top(), deleteDialog);
        deleteDialog->trigger(QStringLiteral("no"));
        QVERIFY(dialog.isReady());
        QCOMPARE(nav.depth(), 2);
    }

    // The dialog for a basket line deletes it through the basket service, chosen portion or not
    // (a product without portions has none).
    void deletingABasketLine_data() {
        // isLastLine is what the caller claims and is not counted from the basket, which holds two
        // lines in each row. So the second row closes the basket page, depth 1, while "Tea" is
        // still in the basket.
        QTest::addColumn<bool>("withPortion");
        QTest::addColumn<bool>("isLastLine");
        QTest::addColumn<int>("depthAfter");
        QTest::addColumn<QStringList>("linesAfter");
        QTest::newRow("a line with its portion") << true << false << 2 << QStringList{QStringLiteral("Tea")};
        QTest::newRow("the last line closes the basket") << true << true << 1 << QStringList{QStringLiteral("Tea")};
        QTest::newRow("a line without portion goes too") << false << false << 2 << QStringList{QStringLiteral("Tea")};
    }
    void deletingABasketLine() {
        QFETCH(bool, withPortion);
        QFETCH(bool, isLastLine);
        QFETCH(int, depthAfter);
        QFETCH(QStringList, linesAfter);
        m_world->withLog();
        ProductModel burger;
        burger.displayName = QStringLiteral("Burger");
        burger.quantity = 1;
        // Left unset in the third row, where the line has to be found without a portion.
        if (withPortion) burger.currentPortionId = 12;
        ProductModel tea;
        tea.displayName = QStringLiteral("Tea");
        tea.quantity = 1;
        // A portion other than the burger's 12, so that deleting the wrong line would show up in
        // the names that are left.
        tea.currentPortionId = 5;
        GVariables::basketProvider().addItemToBasket(burger);
        GVariables::basketProvider().addItemToBasket(tea);
        NavigationService& nav = GVariables::navigator();
        nav.open(page("basket"));
        auto dialog = GVariables::dialogService().showDeleteProductDialog(burger, isLastLine);
        QCOMPARE(nav.depth(), 3);
        nav.top()->trigger(QStringLiteral("yes"));
        // This deletion goes through the basket service and may need turns of the event loop, so
        // the depth is waited for. The basket is read only after that.
        QTRY_COMPARE(nav.depth(), depthAfter);
        QStringList names;
        for (const ProductModel& l : GVariables::basketProvider().basket()) names << l.displayName.value_or(QString());
        QCOMPARE(names, linesAfter);
        QVERIFY(dialog.isReady());
    }

    // Through the kiosk's own preparation for the next customer.
    void theOrderDoneDialogClosesItselfAndTheAttractScreenFollows() {
        m_world->withLog();
        // An empty list of ads, so that the attract screen's preparation doesn't depend on stored
        // ones.
        GVariables::calculations().homeAdsReader = []() -> QCoro::Task<QList<Ads>> { co_return {}; };
        ProductModel burger;
        burger.displayName = QStringLiteral("Burger");
        burger.quantity = 1;
        GVariables::basketProvider().addItemToBasket(burger);
        // Not the value expected at the end: only from "Take Away" does the later "Dine In" prove
        // that the setting was reset.
        GVariables::settingProvider().setDeliveryType(QStringLiteral("Take Away"));
        DialogService& dialogs = GVariables::dialogService();
        dialogs.orderDoneMs = 40;
        NavigationService& nav = GVariables::navigator();
        QList<int> depths;
        // Notes the depth at each change of the stack. The final depth of 1 could hide a pop too
        // many that a later open made good; a 0 in this list would give it away.
        connect(&nav, &NavigationService::depthChanged, this, [&] { depths << nav.depth(); });
        int notified = 0;
        connect(&GVariables::settingProvider(), &SettingProvider::changed, this, [&] { ++notified; });
        auto done = dialogs.showOrderDoneDialog();
        QVERIFY(topSource().endsWith(QLatin1String("OrderDoneDialog.qml")));
        // A tap outside may not end this dialog; its timer of orderDoneMs does, here 40 ms.
        QVERIFY(!nav.top()->dismissible());
        QVERIFY(!done.isReady());
        QTRY_VERIFY(done.isReady());
        // The task ends first and the attract screen may follow some turns of the event loop
        // later, so it is waited for separately. It takes the menu's place, which keeps the depth
        // at 1.
        QTRY_COMPARE(nav.top()->source(), KioskScreens::attractScreen().source);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QVERIFY2(!depths.contains(0), "the dialog closed itself: nothing more to pop");
        QCOMPARE(GVariables::settingProvider().deliveryType(), QStringLiteral("Dine In"));
        QVERIFY(notified >= 1);
    }

    // If the timer simply popped the top of the stack, it would close whatever page had been
    // opened in the meantime. The task must still end and the next customer still be prepared,
    // with the page above left alone.
    void theOrderDoneTimerNeverClosesAPageOpenedOverIt() {
        DialogService& dialogs = GVariables::dialogService();
        dialogs.orderDoneMs = 40;
        bool prepared = false;
        // Does nothing but note the call, so the stack at the end shows the timer's effect and not
        // that of a real preparation.
        NewCustomer::setPreparer([&](bool) -> QCoro::Task<void> { prepared = true; co_return; });
        auto done = dialogs.showOrderDoneDialog();
        RouteHandle* above = GVariables::navigator().open(page("above"));
        QTRY_VERIFY(done.isReady());
        QVERIFY(prepared);
        QCOMPARE(GVariables::navigator().top(), above);
    }

    // Each pair of name and number becomes one line, in the order given. The name goes in as it
    // is, even one such as "***". One dialog is ended by a tap outside and the other by "ok", and
    // both ways must complete the task.
    void theRequirementDialogsListOneLinePerGroup() {
        auto min = GVariables::dialogService().showMinValueRequirementDialog(
            {{QStringLiteral("Sauces"), 1}, {QStringLiteral("***"), 2}});
        QCOMPARE(topProperty("lines").toStringList(),
                 (QStringList{QStringLiteral("You must select at least 1 from Sauces"),
                              QStringLiteral("You must select at least 2 from ***")}));
        GVariables::navigator().top()->dismiss();
        QVERIFY(min.isReady());
        auto max = GVariables::dialogService().showMaxValueRequirementDialog({{QStringLiteral("Toppings"), 3}});
        QCOMPARE(topProperty("lines").toStringList(), QStringList{QStringLiteral("You can select at most 3 from Toppings")});
        GVariables::navigator().top()->trigger(QStringLiteral("ok"));
        QVERIFY(max.isReady());
    }

    // The choice lives in PaymentProvider and the route's properties follow it, so both sides are
    // checked. SMS and e-mail exclude each other: choosing one clears the other, whether the tap
    // came from the row or from the box.
    void theReceiptChoiceIsKeptInThePaymentState() {
        PaymentProvider& state = GVariables::paymentProvider();
        auto dialog = GVariables::dialogService().showReceiptSendDialog();
        RouteHandle* route = GVariables::navigator().top();
        QCOMPARE(route->properties().value(QStringLiteral("smsSelected")).toBool(), false);
        QCOMPARE(route->properties().value(QStringLiteral("emailSelected")).toBool(), false);
        route->trigger(QStringLiteral("smsRow"));
        QVERIFY(state.smsSelected());
        QCOMPARE(route->properties().value(QStringLiteral("smsSelected")).toBool(), true);
        route->trigger(QStringLiteral("email"));
        QVERIFY(!state.smsSelected());
        QVERIFY(state.emailSelected());
        route->trigger(QStringLiteral("email"));  // a tap on the ticked choice keeps it
        QVERIFY(state.emailSelected());
        // The box sends its new state after the colon, unlike the row, which sends only its name.
        route->trigger(QStringLiteral("smsBox:true"));
        QVERIFY(state.smsSelected());
        QVERIFY(!state.emailSelected());
        QCOMPARE(route->properties().value(QStringLiteral("emailSelected")).toBool(), false);
        route->trigger(QStringLiteral("send"));
        QVERIFY(dialog.isReady());
    }

    // The limit of 7 inches itself is allowed. A plain "less than 7" is false for NaN, so an
    // unmeasured screen would slip through such a check; the last row holds the code to blocking
    // it.
    void theTabletDialogBlocksSmallOrUnmeasuredScreens_data() {
        QTest::addColumn<double>("inches");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("exactly 7") << 7.0 << false;
        QTest::newRow("10 inches") << 10.1 << false;
        QTest::newRow("6.9 inches") << 6.9 << true;
        QTest::newRow("not measured") << std::nan("") << true;
    }
    void theTabletDialogBlocksSmallOrUnmeasuredScreens() {
        QFETCH(double, inches);
        QFETCH(bool, blocked);
        DialogService& dialogs = GVariables::dialogService();
        // Captured by value, because the service keeps the function after this case's local
        // variables are gone.
        dialogs.screenDiagonalInches = [inches] { return inches; };
        dialogs.showOnlySupportTabletDialog();
        QCOMPARE(GVariables::navigator().depth(), blocked ? 2 : 1);
        if (blocked) {
            // The blocking dialog ignores a tap outside: the depth stays at 2, the menu and the
            // dialog.
            GVariables::navigator().top()->dismiss();
            QCOMPARE(GVariables::navigator().depth(), 2);
        }
    }

    // The message keeps its colon and the text before it, unlike one sent through the error dialog
    // with removeColon. "settings" leaves the dialog waiting; "tryAgain" ends it.
    void theCcvErrorHoldsTheCountdownAndKeepsItsMessage() {
        auto dialog = GVariables::dialogService().showCcvConnectionError(QStringLiteral("Can not connected to CCV: refused"));
        QVERIFY(GVariables::settingProvider().inAdOrHome());
        QCOMPARE(topProperty("message").toString(), QStringLiteral("Can not connected to CCV: refused"));
        GVariables::navigator().top()->trigger(QStringLiteral("settings"));
        QVERIFY(!dialog.isReady());
        // Settings opens the staff PIN pad over the dialog; a tap outside closes only the pad.
        QVERIFY(topSource().endsWith(QStringLiteral("dialogs/PinScreenDialog.qml")));
        GVariables::navigator().top()->dismiss();
        QVERIFY(!dialog.isReady());
        // Reaches the dialog only because the pad has left the top of the stack.
        GVariables::navigator().top()->trigger(QStringLiteral("tryAgain"));
        QVERIFY(dialog.isReady());
    }

    // There are 13 steps, so step 11 gives 11/13, about 0.85. The media fraction is received over
    // total and stops at 1.0, while the label keeps the true numbers: 12 of 10 fills the bar and
    // still reads "12/10". A total of "0" counts as full instead of being divided by.
    void theSynchronisationLabels_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("media");
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("stepFraction");
        QTest::addColumn<QString>("stepLabel");
        QTest::addColumn<double>("mediaFraction");
        QTest::addColumn<QString>("mediaLabel");
        QTest::newRow("last step") << 13 << false << 0 << "" << 1.0 << "13/13" << 1.0 << "0/0";
        QTest::newRow("empty media total is full") << 11 << true << 5 << "" << 11.0 / 13 << "11/13" << 1.0 << "5/5";
        QTest::newRow("half the media") << 11 << true << 5 << "10" << 11.0 / 13 << "11/13" << 0.5 << "5/10";
        QTest::newRow("more than expected") << 11 << true << 12 << "10" << 11.0 / 13 << "11/13" << 1.0 << "12/10";
        QTest::newRow("zero total") << 11 << true << 0 << "0" << 11.0 / 13 << "11/13" << 1.0 << "0/0";
    }
    void theSynchronisationLabels() {
        QFETCH(int, step);
        QFETCH(bool, media);
        QFETCH(int, received);
        QFETCH(QString, total);
        QFETCH(double, stepFraction);
        QFETCH(QString, stepLabel);
        QFETCH(double, mediaFraction);
        QFETCH(QString, mediaLabel);
        SettingProvider& state = GVariables::settingProvider();
        auto dialog = GVariables::dialogService().showLoadingDialogWithHint();
        RouteHandle* route = GVariables::navigator().top();
        QVERIFY(!route->dismissible());
        // The route carries the model as an object and not as copied numbers, so the pointer
        // fetched once here goes on showing the later changes.
        auto* progress = qobject_cast<SyncProgressModel*>(route->properties().value(QStringLiteral("progress")).value<QObject*>());
        QVERIFY(progress);
        state.writeMediaDownloading(media);
        state.writeReceivedValue(received);
        // An empty column is written as no value at all, which is a different case from the text
        // "0" in the last row.
        state.writeDownloadTotalMediaLength(total.isEmpty() ? std::nullopt : std::optional<QString>(total));
        state.setCurrentDownload(step);
        state.changeUpdateHintText(QStringLiteral("Step text"));  // the dialog follows the newest notification
        // The model may hold changes back for a while, so the test waits for the text, which is
        // written last; the numbers written before it must be there by then.
        QTRY_COMPARE(progress->hint(), QStringLiteral("Step text"));
        // QCOMPARE allows doubles a tiny relative difference, so 11.0 / 13 need not match to the
        // last bit.
        QCOMPARE(progress->stepFraction(), stepFraction);
        QCOMPARE(progress->stepLabel(), stepLabel);
        QCOMPARE(progress->mediaDownloading(), media);
        QCOMPARE(progress->mediaFraction(), mediaFraction);
        QCOMPARE(progress->mediaLabel(), mediaLabel);
        // The dialog can't be dismissed by a tap; it ends when the caller pops it, as is done once
        // the synchronisation is over.
        GVariables::navigator().pop();
        QVERIFY(dialog.isReady());
    }

    // A large synchronisation notifies for every counter thousands of times: the dialog shows
    // new numbers at most once an interval, always ending on the newest, and nothing at all
    // for a notification that changes nothing it shows.
    void theSynchronisationDialogShowsNewNumbersAtMostOnceAnInterval() {
        SyncProgressModel progress;
        // Long enough for the loop of 500 updates below to fit within one interval.
        progress.intervalMs = 200;
        int shown = 0;
        connect(&progress, &SyncProgressModel::changed, this, [&shown] { ++shown; });
        // Only the received count varies, so a change of the label can come from nothing else, and
        // the step stays at 10 throughout.
        const auto input = [](int received) {
            return SyncProgressModel::Input{QStringLiteral("Downloading"), 10, true, received, QStringLiteral("2400")};
        };
        progress.update(input(0));
        // The first update is shown at once, before any turn of the event loop.
        QCOMPARE(shown, 1);
        for (int received = 1; received <= 500; ++received) progress.update(input(received));
        // All 500 updates fell into the running interval, so the label still reads 0/2400. When
        // the interval ends, a single change jumps straight to 500, which makes two in all.
        QCOMPARE(shown, 1);
        QCOMPARE(progress.mediaLabel(), QStringLiteral("0/2400"));
        QTRY_COMPARE(progress.mediaLabel(), QStringLiteral("500/2400"));
        QCOMPARE(shown, 2);
        // Nothing new: nothing to show, now or once the interval is over.
        progress.update(input(500));
        // Longer than the interval of 200 ms, so a change wrongly put off until its end would have
        // come by now.
        QTest::qWait(300);
        QCOMPARE(shown, 2);
        progress.update(input(501));
        QTRY_COMPARE(shown, 3);
        QCOMPARE(progress.mediaLabel(), QStringLiteral("501/2400"));
    }

    // A step is told in two notifications, its number and then its text: the dialog shows the
    // two together, never the new number with the last step's text.
    void theSynchronisationDialogShowsAStepWhole() {
        SyncProgressModel progress;
        // Even with no interval to wait for, a new step number must not be shown straight away, or
        // its text could not arrive in time to be shown with it.
        progress.intervalMs = 0;
        QList<QPair<QString, QString>> shown;
        // Reads text and label at the moment of the signal, which is what a screen bound to the
        // model would draw.
        connect(&progress, &SyncProgressModel::changed, this, [&] { shown.append({progress.hint(), progress.stepLabel()}); });
        progress.update({QStringLiteral("Getting Credentials"), 1});
        QCOMPARE(shown, (QList<QPair<QString, QString>>{{QStringLiteral("Getting Credentials"), QStringLiteral("1/13")}}));
        // Only the number is new, so nothing may be shown yet. Otherwise the second entry would
        // pair "Getting Credentials" with "2/13" and the comparison of the last entry or of the
        // count would fail.
        progress.update({QStringLiteral("Getting Credentials"), 2});
        progress.update({QStringLiteral("Querying Device Registration"), 2});
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown.constLast(), (QPair<QString, QString>{QStringLiteral("Querying Device Registration"), QStringLiteral("2/13")}));
        QTest::qWait(50);  // the step is shown once, not again for its second notification
        QCOMPARE(shown.size(), 2);
    }

    void theSessionEndingDialogShowsLineBreaksAndContinueCloses() {
        auto dialog = GVariables::dialogService().showSecondsRemaningDialog();
        QCOMPARE(topProperty("header").toString(), QStringLiteral("Attention!"));
        // The text needs real line breaks and not a backslash followed by an n.
        QVERIFY(topProperty("message").toString().contains(QLatin1Char('\n')));
        QCOMPARE(topProperty("ringSeconds").toInt(), 10);
        QVERIFY(GVariables::navigator().top()->dismissible());
        GVariables::navigator().top()->trigger(QStringLiteral("continue"));
        QVERIFY(dialog.isReady());
    }

    // One toast is shown at a time and the others wait in order. The next one comes through
    // advance() or when the time of the current one, showMs, is over; after the last one nothing
    // is showing.
    void theToastsQueue() {
        GetToast& toasts = GVariables::toasts();
        toasts.showMs = 30;
        // Dropped and not kept for later: after bind() the first text is that of the next call,
        // and "early" is not among those waiting.
        toasts.showConnectionErrorToast(QStringLiteral("early"));
        QVERIFY(!toasts.showing());  // nothing before the root window's host is bound

        toasts.bind();
        toasts.showConnectionErrorToast();
        // The reason is added in brackets, which makes the two texts differ and lets the test tell
        // which one is showing.
        toasts.showConnectionErrorToast(QStringLiteral("reconnecting"));
        QCOMPARE(toasts.text(), QStringLiteral("Connection problem, please try again later"));
        QCOMPARE(toasts.waiting(), QStringList{QStringLiteral("Connection problem, please try again later (reconnecting)")});
        // Moves on by hand before the event loop has run, so the timer has no part in this step.
        // The waiting toast becomes the current one and leaves the queue.
        toasts.advance();
        QCOMPARE(toasts.text(), QStringLiteral("Connection problem, please try again later (reconnecting)"));
        QVERIFY(toasts.waiting().isEmpty());
        QTRY_VERIFY(!toasts.showing());  // its own 2-second timer, shortened

        // Here the timer alone has to bring up "two" and then clear it, with no call to advance().
        toasts.show(QStringLiteral("one"));
        toasts.show(QStringLiteral("two"));
        QTRY_COMPARE(toasts.text(), QStringLiteral("two"));
        QTRY_VERIFY(!toasts.showing());
    }
};

KIOSK_TEST(DialogsTest)
#include "tst_dialogs.moc"
