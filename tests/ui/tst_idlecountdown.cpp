#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "app/IdleCountdown.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "core/SPService.h"
#include "ui/KioskScreens.h"
#include "ui/NewCustomer.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/Calculations.h"

#include <QFuture>
#include <QPromise>
#include <QStandardPaths>
#include <qcoro/qcorofuture.h>
#include <QTest>
#include <optional>

namespace {

// Looks at the top route alone, so a session dialog covered by another route counts as not open.
// With no route at all the answer is false.
bool sessionDialogOpen() {
    RouteHandle* top = GVariables::navigator().top();
    return top && top->source().toString().endsWith(QLatin1String("SessionEndingDialog.qml"));
}

// Ticks in a plain loop that does not itself run the event loop. Work that the last tick leaves
// waiting is therefore awaited with QTRY_ checks afterwards.
void ticks(IdleCountdown& countdown, int n) {
    for (int i = 0; i < n; ++i) countdown.tick();
}

}  // namespace

// The idle countdown driven tick by tick through the root view's press hook.
class IdleCountdownTest : public QObject {
    Q_OBJECT
    std::optional<TestWorld> m_world;  // one per case

private Q_SLOTS:
    // Test mode sends QStandardPaths to separate test folders, so the preferences written here
    // stay apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_world.emplace();
        // The same test object runs every case, so records of an earlier case would otherwise
        // still be here.
        m_prepared.clear();
        // Notes how it was called, then moves the routes: with pop set it closes the top route
        // first, then leaves the attract screen as the only one. The lambda holds this object,
        // which is why cleanup() takes it out again.
        NewCustomer::setPreparer([this](bool pop) -> QCoro::Task<void> {
            m_prepared << pop;
            NavigationService& nav = GVariables::navigator();
            if (pop) nav.pop();
            nav.openAndRemoveOthers(KioskScreens::attractScreen());
            co_return;
        });
        // The preferences must have finished loading before one is removed. Without an idleTime
        // entry the countdown runs its default 60 seconds.
        QCoro::waitFor(GVariables::spService().init());
        GVariables::spService().remove(QStringLiteral("idleTime"));
        RouteSpec menu;
        menu.source = QUrl(QStringLiteral("qrc:/menu"));
        GVariables::navigator().open(menu);
        GVariables::settingProvider().setInAdOrHome(false);  // an order has started
    }
    // The preference is removed while the world still stands, so a value set by one case does not
    // reach the next.
    void cleanup() {
        GVariables::spService().remove(QStringLiteral("idleTime"));
        m_world.reset();
        NewCustomer::setPreparer(nullptr);
    }

    // The time-out runs the kiosk's own preparation for the next customer.
    void withoutPreferenceTheDialogOpensAt50AndTheKioskResetsAt60() {
        NewCustomer::setPreparer(nullptr);
        m_world->withLog();
        // Answers at once with an empty list, so the preparation does not wait for advertisements.
        GVariables::calculations().homeAdsReader = []() -> QCoro::Task<QList<Ads>> { co_return {}; };
        ProductModel burger;
        burger.displayName = QStringLiteral("Burger");
        burger.quantity = 2;
        GVariables::basketProvider().addItemToBasket(burger);
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        QVERIFY(!countdown.running());  // nothing before the first press
        root.onPress();
        QVERIFY(countdown.running());
        QCOMPARE(countdown.remainingSeconds(), 60);
        // 60 - 49 leaves 11 seconds and no dialog yet; the next tick leaves 10 and opens it.
        ticks(countdown, 49);
        QVERIFY(!sessionDialogOpen());
        countdown.tick();
        QVERIFY(sessionDialogOpen());
        QCOMPARE(GVariables::navigator().depth(), 2);
        NavigationService& nav = GVariables::navigator();
        QList<int> depths;
        // Connected after the dialog has opened, so the first depth recorded belongs to the reset
        // and not to the dialog's own opening.
        connect(&nav, &NavigationService::depthChanged, this, [&] { depths << nav.depth(); });
        ticks(countdown, 10);
        QVERIFY(!countdown.running());
        // The preparation is a coroutine and may end after the last tick has returned, so the
        // route is polled for.
        QTRY_COMPARE(nav.top()->source(), KioskScreens::attractScreen().source);
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QVERIFY(!depths.isEmpty());
        QCOMPARE(depths.first(), 1);  // popping the open dialog first, then the attract screen
        // The lambda refers to locals of this case, so it is cut off before they go out of scope.
        disconnect(&nav, &NavigationService::depthChanged, this, nullptr);
    }

    void idleTimeTwoOpensTheDialogAt110() {
        // The preference counts minutes: 2 * 60 gives the 120 seconds below. It is stored before
        // the press that starts the countdown.
        GVariables::spService().setValue(QStringLiteral("idleTime"), 2);
        WindowsMain root;
        root.onPress();
        QCOMPARE(root.idleCountdown().remainingSeconds(), 120);
        ticks(root.idleCountdown(), 109);
        QVERIFY(!sessionDialogOpen());
        root.idleCountdown().tick();
        QVERIFY(sessionDialogOpen());
    }

    void aHoldFlagKeepsItFull_data() {
        QTest::addColumn<bool>("inAdOrHome");
        QTest::newRow("attract or settings screen, error dialog") << true;
        QTest::newRow("basket being sent") << false;
    }
    // Two separate things can hold the countdown, the flag in the settings state and a
    // CountdownHold, and each row uses one of them. The 30 ticks before the hold show that time
    // already gone is given back: the result is 60 and not 30.
    void aHoldFlagKeepsItFull() {
        QFETCH(bool, inAdOrHome);
        SettingProvider& state = GVariables::settingProvider();
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        root.onPress();
        ticks(countdown, 30);
        CountdownHold sale;
        if (inAdOrHome)
            state.setInAdOrHome(true);
        else
            sale = state.holdCountDown(CountdownHolder::Sale);
        ticks(countdown, 500);
        QCOMPARE(countdown.remainingSeconds(), 60);
        QVERIFY(!sessionDialogOpen());
        state.setInAdOrHome(false);
        // Runs in both rows; in the first one the hold was never taken and is still empty.
        sale.release();
        ticks(countdown, 49);  // from the full length, not from where it stood
        QVERIFY(!sessionDialogOpen());
        countdown.tick();
        QVERIFY(sessionDialogOpen());
    }

    // A sale accepted while the reset at the end of the countdown still waits (here on the
    // advertisements): the reset leaves the sale's basket and pages alone and says so, and the
    // countdown starts again, held until the sale lets go.
    void aSaleAcceptedWhileTheResetWaitsKeepsItsBasketAndPages() {
        NewCustomer::setPreparer(nullptr);
        m_world->withLog();
        // Keeps the advertisements from arriving until the case calls finish(). That opens a
        // window in which the countdown has ended but the reset has not.
        QPromise<void> gate;
        gate.start();
        GVariables::calculations().homeAdsReader = [future = gate.future()]() -> QCoro::Task<QList<Ads>> {
            // A lambda's captures live in the lambda object and not in the coroutine's frame. The
            // local copy keeps the future valid through the wait even if the reader is replaced
            // meanwhile.
            QFuture<void> opened = future;
            co_await opened;
            co_return {};
        };
        ProductModel burger;
        burger.displayName = QStringLiteral("Burger");
        burger.quantity = 1;
        GVariables::basketProvider().addItemToBasket(burger);
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        root.onPress();
        ticks(countdown, 50);
        QVERIFY(sessionDialogOpen());
        ticks(countdown, 10);
        QVERIFY(!countdown.running());  // the reset waits on the advertisements

        SettingProvider& state = GVariables::settingProvider();
        CountdownHold sale = state.holdCountDown(CountdownHolder::Sale);
        // Read while the reset is waiting, so it already includes whatever the reset has done to
        // the routes so far. Only changes made after the gate opens would show as a difference.
        const int depth = GVariables::navigator().depth();
        gate.finish();
        QTRY_COMPARE(m_world->log().eventsWithStage(QStringLiteral("Prepare For New Customer Refused")).size(), 1);
        QCOMPARE(GVariables::basketProvider().count(), 1);
        QCOMPARE(GVariables::navigator().depth(), depth);
        QVERIFY(GVariables::navigator().top()->source() != KioskScreens::attractScreen().source);
        QTRY_VERIFY(countdown.running());
        ticks(countdown, 100);
        QCOMPARE(countdown.remainingSeconds(), 60);

        // The sale's outcome shown, the countdown runs down again.
        sale.release();
        ticks(countdown, 10);
        QCOMPARE(countdown.remainingSeconds(), 50);
    }

    void closingTheDialogRestartsFromFull_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("continue") << true;
        QTest::newRow("tap outside") << false;
    }
    // Both ways out, the dialog's continue action and a dismissal, must give back the full length.
    // Another 50 ticks then reach 10 seconds left and open the dialog again.
    void closingTheDialogRestartsFromFull() {
        QFETCH(bool, byButton);
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        root.onPress();
        ticks(countdown, 50);
        QVERIFY(sessionDialogOpen());
        if (byButton)
            GVariables::navigator().top()->trigger(QStringLiteral("continue"));
        else
            GVariables::navigator().top()->dismiss();
        QVERIFY(!sessionDialogOpen());
        QCOMPARE(countdown.remainingSeconds(), 60);
        QVERIFY(countdown.running());
        ticks(countdown, 50);
        QVERIFY(sessionDialogOpen());
    }

    void aPressRestartsAndLeavesTheDialogOpen() {
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        root.onPress();
        ticks(countdown, 59);  // the last second before the end
        QVERIFY(sessionDialogOpen());
        // One second is left here and the dialog has been open since tick 50. The press refills
        // the countdown but does not close the dialog.
        root.onPress();
        QCOMPARE(countdown.remainingSeconds(), 60);
        countdown.tick();
        QVERIFY(sessionDialogOpen());
        QCOMPARE(GVariables::navigator().depth(), 2);  // the kiosk stays where it is
        // With the single tick above this makes 50 since the press, so 10 seconds are left and the
        // dialog opens anew: menu, first dialog, second dialog.
        ticks(countdown, 49);
        QCOMPARE(GVariables::navigator().depth(), 3);  // a second dialog above the first
    }

    void anIdleTimeOfZeroOrLessNeverFires_data() {
        QTest::addColumn<int>("minutes");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
    }
    void anIdleTimeOfZeroOrLessNeverFires() {
        QFETCH(int, minutes);
        GVariables::spService().setValue(QStringLiteral("idleTime"), minutes);
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        root.onPress();
        ticks(countdown, 200);
        // The count goes on below zero: 0 minutes gives -200 after 200 ticks, and -1 gives -60 -
        // 200 = -260. Starting at 0 or lower it never comes to the 10 seconds at which the dialog
        // opens.
        QCOMPARE(countdown.remainingSeconds(), minutes * 60 - 200);
        QVERIFY(countdown.running());
        QCOMPARE(GVariables::navigator().depth(), 1);
        QVERIFY(m_prepared.isEmpty());
    }

    void theTimerTicksBySecondsThatATestCanShorten() {
        WindowsMain root;
        IdleCountdown& countdown = root.idleCountdown();
        // Set before the press, since the press starts the timer. Here the real timer does the
        // ticking while QTRY_VERIFY runs the event loop.
        countdown.tickMs = 5;
        root.onPress();
        QTRY_VERIFY(countdown.remainingSeconds() < 60);
    }

private:
    QList<bool> m_prepared;
};

KIOSK_TEST(IdleCountdownTest)
#include "tst_idlecountdown.moc"
