/*
 * WindowsMain is driven here without a real window: lifecycle changes, the close request and the
 * reported size are passed in by direct calls. Two doubles in the registry stand in for the signal
 * service and the payment gateway and write their calls into one shared list, which the tests read
 * for both number and order. The effects on screen are read from the navigator's route stack and
 * from the state holders.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "backend/SignalService.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Shared by the doubles and by the window ender of one test, so that calls to different objects
// can be compared in one order. init empties it.
QStringList g_calls;

class CountingSignalService : public SignalService {
public:
    QCoro::Task<void> connect() override {
        g_calls << QStringLiteral("connect");
        co_return;
    }
};

class RecordingGateway : public WorldLineTimPaymentService {
public:
    QCoro::Task<void> startSale(qint64, SaleOrder) override { co_return; }
    void cancelSale() override {}
    std::optional<CardOutcome> saleOutcome() const override { return std::nullopt; }
    QCoro::Task<void> startPayment(double) override { co_return; }
    QCoro::Task<void> cancel() override { co_return; }
    // The one override here that leaves a trace; the others finish at once and do nothing.
    void killProcessor() override { g_calls << QStringLiteral("killProcessor"); }
};

}  // namespace

class RootViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function. The clear must come before the installs, or it
    // would drop the new doubles, and both must be in place before a WindowsMain is made.
    void init() {
        GVariables::clear();
        g_calls.clear();
        GVariables::install<SignalService>(std::make_unique<CountingSignalService>());
        GVariables::install<WorldLineTimPaymentService>(std::make_unique<RecordingGateway>());
    }
    void cleanup() { GVariables::clear(); }

    void aLifecycleChangeRecordsTheStateAndConnectsOnceLater() {
        WindowsMain root;
        // Shortened so that the wait for the delayed connect stays brief.
        root.reconnectDelayMs = 50;
        root.onLifecycleChanged(Qt::ApplicationInactive);
        QCOMPARE(GVariables::signalStatusProvider().appLifeState(), QStringLiteral("paused"));
        QVERIFY(g_calls.isEmpty());
        QTRY_COMPARE(g_calls, QStringList{QStringLiteral("connect")});
        QTest::qWait(150);  // several delays later: still the one connect
        QCOMPARE(g_calls.size(), 1);

        root.onLifecycleChanged(Qt::ApplicationActive);
        QCOMPARE(GVariables::signalStatusProvider().appLifeState(), QStringLiteral("resumed"));
        // The count goes from 1 to 2: a later change of state brings its own connect, so the first
        // one doesn't block those that follow.
        QTRY_COMPARE(g_calls.size(), 2);
    }

    void theCloseRequestAsksAndNoKeepsTheWindow() {
        WindowsMain root;
        bool ended = false;
        // Replaces the real ending of the window by a flag the test can read.
        root.windowEnder = [&] { ended = true; };
        // One page lies on the stack first, so an open question shows as depth 2 and an answered
        // one as depth 1.
        GVariables::navigator().open({QUrl(QStringLiteral("qrc:/page"))});

        root.onCloseRequested();
        QCOMPARE(GVariables::navigator().depth(), 2);
        RouteHandle* confirm = GVariables::navigator().top();
        QCOMPARE(confirm->properties().value(QStringLiteral("message")).toString(),
                 QStringLiteral("Are you sure you want to close this window?"));
        QCOMPARE(confirm->properties().value(QStringLiteral("header")).toString(), QStringLiteral("Attention!"));
        const QVariantList buttons = confirm->properties().value(QStringLiteral("buttons")).toList();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("No"));
        QCOMPARE(buttons.at(1).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Yes"));
        confirm->close();  // the no button
        QCOMPARE(GVariables::navigator().depth(), 1);
        QVERIFY(!ended);

        root.onCloseRequested();
        GVariables::navigator().top()->dismiss();  // a tap outside
        QCOMPARE(GVariables::navigator().depth(), 1);
        QVERIFY(!ended);
        // Neither way of refusing may have stopped the gateway, which would have left
        // "killProcessor" in the list.
        QVERIFY(g_calls.isEmpty());
    }

    void yesStopsTheGatewayBeforeTheWindowEnds() {
        WindowsMain root;
        // Writes into the same list as the gateway double, which makes the order of the two steps
        // visible.
        root.windowEnder = [&] { g_calls << QStringLiteral("end"); };
        GVariables::navigator().open({QUrl(QStringLiteral("qrc:/page"))});
        root.onCloseRequested();
        GVariables::navigator().top()->trigger(QStringLiteral("yes"));
        QCOMPARE(g_calls, (QStringList{QStringLiteral("killProcessor"), QStringLiteral("end")}));
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    void theOrientationFollowsTheAvailableSpace() {
        WindowsMain root;
        QSignalSpy spy(&GVariables::settingProvider(), &SettingProvider::changed);
        root.reportOrientation(1080, 1920);
        QCOMPARE(GVariables::settingProvider().orientation(), SettingProvider::Orientation::Portrait);
        // The same size again must not count as a change: three reports, but two notifications
        // expected below.
        root.reportOrientation(1080, 1920);
        root.reportOrientation(1920, 1080);
        QCOMPARE(GVariables::settingProvider().orientation(), SettingProvider::Orientation::Landscape);
        // Each change notifies once, after the holder's short settling delay.
        QCOMPARE(spy.count(), 0);
        // The spy was attached before the first report, so both changes, to portrait and to
        // landscape, are in this count.
        QTRY_COMPARE(spy.count(), 2);
    }
};

KIOSK_TEST(RootViewTest)
#include "tst_rootview.moc"
