/*
 * Drives the shared TerminalConnectionCheck through whole probes, then compares the route stack,
 * the settings flags and the requests that reached the double. A test builds a StartFixture first,
 * saves the connection where a probe is wanted, sets a fault for /api/graphql where one should
 * fail, and awaits a check through run(). The check is taken from GVariables and keeps its dialog
 * from one run to the next, so changing the fault between runs plays a server that goes down and
 * comes back.
 */
#include "StartFixture.h"
#include "TestMain.h"
#include "backend/TerminalService.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/TerminalConnectionCheck.h"

namespace {

// The name the route stack gives the error dialog. The fixture's opened list counts the same
// dialog under its file name, MessageDialog.qml.
const QString dialog = QStringLiteral("MessageDialog");

// Waits for one whole check, so the stack and the flags can be compared on the next line.
void run(TerminalConnectionCheck& check) { waitForTask(check.checkStatus()); }

}  // namespace

// The message-server check against the message-server double: its probes, its button-less
// error dialog and the idle countdown's hold.
class TerminalConnectionCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three checks in a row: the first failure opens the dialog, the second leaves that same
    // dialog up, and the success closes it and releases the countdown.
    void failFailSucceed() {
        StartFixture f;
        f.saveConnection();
        f.navigator().open(KioskScreens::attractScreen());
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        // The fault stays set until it is changed, so the first two runs both fail.
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Error);

        run(check);
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), dialog}));
        QCOMPARE(StartFixture::topText("title"), QStringLiteral("Message Server connection error"));
        QCOMPARE(StartFixture::topText("message"), QStringLiteral("Connection Attempt...\nPlease call a staff if this occures."));
        QVERIFY(StartFixture::top()->properties().value(QStringLiteral("buttons")).toList().isEmpty());
        QVERIFY(!StartFixture::top()->dismissible());
        QVERIFY(f.settings().stopCountDown());
        QVERIFY(f.settings().isDialogOpened());
        QVERIFY(f.settings().inAdOrHome());
        // The handle is kept because the stack shows only names: a dialog closed and opened anew
        // would look the same there, but its handle would differ and the closing would be counted.
        RouteHandle* opened = check.dialog();
        int closings = 0;
        connect(opened, &RouteHandle::finished, this, [&closings] { ++closings; });

        run(check);
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), dialog}));
        QCOMPARE(check.dialog(), opened);

        // Something else opened over the check's dialog meanwhile: the success closes only its own.
        GVariables::dialogService().screenDiagonalInches = [] { return 5.0; };
        // With the diagonal given as 5.0 this puts TabletSizeDialog on top, so removing the top
        // route would take away the wrong dialog.
        GVariables::dialogService().showOnlySupportTabletDialog();
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::None);
        run(check);
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("TabletSizeDialog")}));
        QCOMPARE(closings, 1);
        // One probe for each of the three runs, yet the two failures opened the dialog file just
        // once.
        QCOMPARE(f.probes(), 3);
        QCOMPARE(f.ccv.opened.count(QStringLiteral("MessageDialog.qml")), 1);
        QVERIFY(!f.settings().stopCountDown());
        QVERIFY(!f.settings().isDialogOpened());
        QVERIFY(f.settings().isConnectedToTerminal());
        // The attract screen goes on holding the countdown.
        QVERIFY(f.settings().inAdOrHome());
    }

    // Starts from a successful check, so the dialog has to open on the change from connected to
    // failing. The connection is dropped here rather than answered with an error, and both count
    // as a failure.
    void aLaterFailureOpensTheDialogAgain() {
        StartFixture f;
        f.saveConnection();
        f.navigator().open(KioskScreens::attractScreen());
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        run(check);
        QVERIFY(f.settings().isConnectedToTerminal());
        QCOMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});

        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Drop);
        run(check);
        QVERIFY(!f.settings().isConnectedToTerminal());
        QVERIFY(f.settings().stopCountDown());
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), dialog}));
    }

    // Each row has one reason to stay silent: the first has a saved connection but a running
    // payment, the second has no payment but nothing saved.
    void noProbeWhileAPaymentRunsOrBeforeTheFormWasSaved_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("paying");
        QTest::newRow("a payment runs") << true << true;
        QTest::newRow("never saved") << false << false;
    }
    void noProbeWhileAPaymentRunsOrBeforeTheFormWasSaved() {
        QFETCH(bool, saved);
        QFETCH(bool, paying);
        StartFixture f;
        if (saved) f.saveConnection();
        f.settings().setIsOnPayment(paying);
        // With the fault set, a probe sent in spite of the rule would show up both as a request
        // and as a dialog on the stack.
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Error);
        run(GVariables::terminalConnectionCheck());
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(StartFixture::stack().isEmpty());
        QVERIFY(!f.settings().stopCountDown());
    }

    // heldBefore is inAdOrHome just before the failure, heldAfter what it must be once the server
    // answers again. The first and last rows both begin with false and end differently: an order
    // gets its running countdown back, while the attract screen keeps the hold it took while the
    // dialog was up.
    void theDialogGivesTheHoldBackToTheOrderItInterrupted_data() {
        QTest::addColumn<bool>("onMainScreen");
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<bool>("heldAfter");
        QTest::newRow("during an order") << true << false << false;
        QTest::newRow("during an order, after an error dialog") << true << true << true;
        QTest::newRow("on the attract screen") << false << true << true;
        QTest::newRow("in the attract screen's first second") << false << false << true;
    }
    void theDialogGivesTheHoldBackToTheOrderItInterrupted() {
        QFETCH(bool, onMainScreen);
        QFETCH(bool, heldBefore);
        QFETCH(bool, heldAfter);
        StartFixture f;
        f.saveConnection();
        f.navigator().open(onMainScreen ? KioskScreens::mainScreen() : KioskScreens::attractScreen());
        if (onMainScreen) GVariables::dialogService().showBasket();  // a sheet over the page
        // Set after the page is open, so the row's value replaces whatever opening the page did to
        // the flag.
        f.settings().setInAdOrHome(heldBefore);
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Error);
        run(check);
        // While the dialog is up the countdown is held in every row, whatever the flag was before.
        QVERIFY(f.settings().inAdOrHome());
        if (!onMainScreen && !heldBefore) f.settings().setInAdOrHome(true);  // the attract screen's own hold

        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::None);
        run(check);
        QVERIFY(!StartFixture::stack().contains(dialog));
        QCOMPARE(f.settings().inAdOrHome(), heldAfter);
        QVERIFY(!f.settings().stopCountDown());
    }

    // Replacing the whole stack removes the dialog's route too. As the server is still down, the
    // dialog has to return over the new page, and a later success must still find and close it.
    void aNewPageStackDoesNotTakeTheDialogAwayWhileTheServerIsDown() {
        StartFixture f;
        f.saveConnection();
        f.navigator().open(KioskScreens::mainScreen());
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Error);
        run(check);
        // The kiosk returns to the attract screen (an order done, the home button).
        f.navigator().openAndRemoveOthers(KioskScreens::attractScreen());
        // No further check is run before this point, so the dialog comes back without a new probe.
        // The stack is polled because the dialog need not be there as soon as the navigation call
        // returns.
        QTRY_COMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), dialog}));
        QVERIFY(f.settings().isDialogOpened());
        // Two openings: the one from the failed check and the one over the new page.
        QCOMPARE(f.ccv.opened.count(QStringLiteral("MessageDialog.qml")), 2);

        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::None);
        run(check);
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
    }

    void oneProbeAtATime() {
        StartFixture f;
        f.saveConnection();
        f.navigator().open(KioskScreens::attractScreen());
        // A stalled request gets no answer, so the first check can end only by this time-out. 300
        // ms is long enough to overlap a second call and well within the polling time of
        // QTRY_VERIFY.
        GVariables::terminalService().probeTimeOut = std::chrono::milliseconds(300);
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Stall);
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        // The task is kept in a variable instead of being awaited, so the test can go on while the
        // probe is pending and ask later whether it is done.
        QCoro::Task<void> first = check.checkStatus();
        // The second call may start only once the first request has arrived; otherwise the two
        // might not overlap.
        QTRY_COMPARE(f.server.requests().size(), 1);
        run(check);  // the period comes round while the first probe still waits
        QTRY_VERIFY(first.isReady());
        // Still one request: the overlapping call ended without sending its own, and the time-out
        // counted as a failure and opened the dialog.
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), dialog}));
        // The next run probes again.
        run(check);
        QCOMPARE(f.server.requests().size(), 2);
        QCOMPARE(f.ccv.opened.count(QStringLiteral("MessageDialog.qml")), 1);
    }

    // No page and no fault are needed, as only the number of probes matters. The second start()
    // must leave a timer that still runs and probes.
    void theTimerRunsTheCheckEveryInterval() {
        StartFixture f;
        f.saveConnection();
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        check.intervalMs = 100;
        check.start();
        check.start();
        QTRY_COMPARE(f.probes(), 4);
        QVERIFY(check.timerRunning());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
KIOSK_TEST(TerminalConnectionCheckTest)
#include "tst_terminalconnectioncheck.moc"
