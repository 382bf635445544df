#include "TestWorld.h"
#include "TestMain.h"
#include "RecordingLogService.h"
#include "core/Detached.h"
#include "core/NavigationService.h"
#include "util/WaitForTask.h"

#include <QSignalSpy>
#include <QTest>
#include <vector>

namespace {

RouteSpec page(const QString& name) {
    RouteSpec routeSpec;
    routeSpec.source = QUrl(QStringLiteral("qrc:/") + name);
    return routeSpec;
}

RouteSpec dialog(const QString& name, bool dismissible = true) {
    RouteSpec routeSpec = page(name);
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = dismissible;
    return routeSpec;
}

QList<bool> covered(NavigationService& nav) {
    QList<bool> flags;
    for (int row = 0; row < nav.routes()->rowCount(); ++row)
        flags.append(nav.routes()->data(nav.routes()->index(row), RouteStackModel::CoveredRole).toBool());
    return flags;
}

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pushCompletesWithThePoppedResult() {
        NavigationService nav;
        nav.open(page(QStringLiteral("splash")));
        auto waiting = nav.push(page(QStringLiteral("settings")));
        QVERIFY(!waiting.isReady());
        nav.pop(42);
        QVERIFY(waiting.isReady());
        QCOMPARE(QCoro::waitFor(waiting).toInt(), 42);
        QCOMPARE(nav.depth(), 1);
    }

    void pushAndRemoveUntilOverADialogLeavesOneRoute() {
        NavigationService nav;
        auto first = nav.push(page(QStringLiteral("main")));
        auto sheet = nav.push(dialog(QStringLiteral("basket")));
        auto replaced = nav.pushAndRemoveUntil(page(QStringLiteral("attract")));
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(nav.top()->source(), QUrl(QStringLiteral("qrc:/attract")));
        QVERIFY(first.isReady());
        QVERIFY(sheet.isReady());
        QVERIFY(!QCoro::waitFor(first).isValid());
        QVERIFY(!QCoro::waitFor(sheet).isValid());
        QVERIFY(!replaced.isReady());
    }

    // Each flow waiting on a removed route goes on with the stack as it will be, the routes
    // below its own included; the flows go on top first, and a removed route closed by one of
    // them meanwhile still completes as removed.
    void theRemovedRoutesFlowsFindTheNewStack() {
        NavigationService nav;
        const QStringList names{QStringLiteral("attract"), QStringLiteral("order type"), QStringLiteral("payment type")};
        QList<RouteHandle*> removed;
        for (const QString& name : names) removed << nav.open(name == names.first() ? page(name) : dialog(name));
        QStringList seen;
        auto watch = [&](int index) -> QCoro::Task<QVariant> {
            const QVariant result = co_await removed.at(index)->closed();
            QStringList stack;
            for (RouteHandle* route : nav.routes()->routes()) stack << route->source().path().mid(1);
            seen << QStringLiteral("%1 sees %2").arg(names.at(index), stack.join(QLatin1Char(',')));
            if (index == 2) removed.first()->close(42);
            co_return result;
        };
        std::vector<QCoro::Task<QVariant>> flows;
        for (int i = 0; i < names.size(); ++i) flows.push_back(watch(i));

        nav.openAndRemoveOthers(page(QStringLiteral("main")));
        QCOMPARE(seen, (QStringList{QStringLiteral("payment type sees main"), QStringLiteral("order type sees main"),
                                    QStringLiteral("attract sees main")}));
        for (QCoro::Task<QVariant>& flow : flows) QVERIFY(!QCoro::waitFor(flow).isValid());
        QCOMPARE(nav.depth(), 1);
        QVERIFY(nav.holds(QUrl(QStringLiteral("qrc:/main"))));
        QVERIFY(!nav.holds(QUrl(QStringLiteral("qrc:/attract"))));
    }

    void pushOverADialogThenPopShowsTheDialogAgain() {
        NavigationService nav;
        nav.open(page(QStringLiteral("main")));
        nav.open(dialog(QStringLiteral("confirm")));
        QCOMPARE(covered(nav), (QList<bool>{false, false}));
        nav.open(page(QStringLiteral("settings")));
        QCOMPARE(covered(nav), (QList<bool>{true, true, false}));
        nav.pop();
        QCOMPARE(covered(nav), (QList<bool>{false, false}));
        QCOMPARE(nav.top()->source(), QUrl(QStringLiteral("qrc:/confirm")));
    }

    void canPopNeedsARouteBelowTheTop() {
        NavigationService nav;
        nav.open(page(QStringLiteral("splash")));
        QVERIFY(!nav.canPop());
        nav.open(dialog(QStringLiteral("error")));
        QVERIFY(nav.canPop());
    }

    void aRouteClosesItselfWhereverItIs() {
        NavigationService nav;
        nav.open(page(QStringLiteral("main")));
        RouteHandle* loading = nav.open(dialog(QStringLiteral("loading"), false));
        auto above = nav.push(dialog(QStringLiteral("error")));
        auto loadingDone = loading->closed();
        loading->close(QStringLiteral("done"));
        QCOMPARE(QCoro::waitFor(loadingDone).toString(), QStringLiteral("done"));
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(nav.top()->source(), QUrl(QStringLiteral("qrc:/error")));
        QVERIFY(!above.isReady());
    }

    void onlyADismissibleRouteClosesOnATapOutside() {
        NavigationService nav;
        nav.open(page(QStringLiteral("main")));
        RouteHandle* blocking = nav.open(dialog(QStringLiteral("blocking"), false));
        blocking->dismiss();
        QCOMPARE(nav.depth(), 2);
        blocking->close();
        RouteHandle* open = nav.open(dialog(QStringLiteral("open"), true));
        auto done = open->closed();
        open->dismiss();
        QCOMPARE(nav.depth(), 1);
        QVERIFY(!QCoro::waitFor(done).isValid());
    }

    void flowsWaitingOnRoutesEndWhenTheStackGoes() {
        auto nav = std::make_unique<NavigationService>();
        NavigationService* stack = nav.get();  // what the flows hold, still the stack while it goes
        stack->open(page(QStringLiteral("main")));
        QStringList ends;
        auto waitOn = [&](QString name) -> QCoro::Task<void> {
            try {
                co_await stack->push(dialog(name));
                ends.append(name + QStringLiteral(" resumed"));
            } catch (const RouteStackGone&) {
                ends.append(name + QStringLiteral(" ended"));
            }
        };
        // A flow that opens one more route as it ends has that one ended too.
        auto reopening = [&]() -> QCoro::Task<void> {
            bool again = false;
            try {
                co_await stack->push(dialog(QStringLiteral("first")));
            } catch (const RouteStackGone&) {
                again = true;
            }
            if (again) co_await waitOn(QStringLiteral("second"));
        };
        auto one = waitOn(QStringLiteral("confirm"));
        auto two = reopening();
        RouteHandle* handle = stack->open(dialog(QStringLiteral("handle")));
        auto byHandle = handle->closed();
        QVERIFY(!one.isReady() && !two.isReady() && !byHandle.isReady());

        nav.reset();
        QVERIFY(one.isReady());
        QVERIFY(two.isReady());
        QVERIFY(byHandle.isReady());
        QCOMPARE(ends, (QStringList{QStringLiteral("second ended"), QStringLiteral("confirm ended")}));
        QVERIFY_THROWS_EXCEPTION(RouteStackGone, waitForTask(std::move(byHandle)));
    }

    void aDetachedFlowEndedWithTheStackLogsNothing() {
        TestWorld registry;
        RecordingLogService* log = &registry.withLog().log();
        auto flow = []() -> QCoro::Task<void> { co_await GVariables::navigator().push(dialog(QStringLiteral("confirm"))); };
        detached(flow(), QStringLiteral("Flow"));
        QCOMPARE(GVariables::navigator().depth(), 1);
        GVariables::install<NavigationService>(std::make_unique<NavigationService>());  // the old stack goes
        QVERIFY(log->events.isEmpty());
    }

    void popOnAnEmptyStackDoesNothing() {
        NavigationService nav;
        nav.pop(1);
        QCOMPARE(nav.depth(), 0);
        QVERIFY(!nav.canPop());
    }

    // A page made ahead goes to the next page route of its screen and properties, and only to
    // it: dialogs and sheets in between leave it waiting, any other page drops it.
    void aPageMadeAheadGoesToTheNextPageOfItsScreenOnly_data() {
        QTest::addColumn<QList<RouteSpec>>("opened");
        QTest::addColumn<QList<bool>>("takes");
        QTest::addColumn<int>("dropped");

        RouteSpec main = page(QStringLiteral("main"));
        RouteSpec otherMain = main;
        otherMain.properties.insert(QStringLiteral("horizontal"), true);
        const RouteSpec sheet = dialog(QStringLiteral("orderType"));
        const RouteSpec settings = page(QStringLiteral("settings"));

        QTest::newRow("its page") << QList<RouteSpec>{main} << QList<bool>{true} << 0;
        QTest::newRow("over sheets") << QList<RouteSpec>{sheet, sheet, main} << QList<bool>{false, false, true} << 0;
        QTest::newRow("taken once") << QList<RouteSpec>{main, main} << QList<bool>{true, false} << 0;
        QTest::newRow("another page") << QList<RouteSpec>{settings, main} << QList<bool>{false, false} << 1;
        QTest::newRow("other properties") << QList<RouteSpec>{otherMain} << QList<bool>{false} << 1;
    }

    void aPageMadeAheadGoesToTheNextPageOfItsScreenOnly() {
        QFETCH(QList<RouteSpec>, opened);
        QFETCH(QList<bool>, takes);
        QFETCH(int, dropped);
        NavigationService nav;
        nav.open(page(QStringLiteral("attract")));
        QSignalSpy preparing(&nav, &NavigationService::preparing);
        QSignalSpy drops(&nav, &NavigationService::preparedDropped);
        nav.prepare(page(QStringLiteral("main")));
        QCOMPARE(preparing.size(), 1);
        QCOMPARE(preparing.constFirst().constFirst().toUrl(), QUrl(QStringLiteral("qrc:/main")));

        QList<bool> took;
        for (const RouteSpec& routeSpec : opened) took.append(nav.open(routeSpec)->takesPrepared());
        QCOMPARE(took, takes);
        QCOMPARE(drops.size(), dropped);
        QVERIFY(!nav.prepared());
    }

    void askingForThePageAlreadyMadeAheadKeepsIt() {
        NavigationService nav;
        QSignalSpy preparing(&nav, &NavigationService::preparing);
        nav.prepare(page(QStringLiteral("main")));
        nav.prepare(page(QStringLiteral("main")));
        QCOMPARE(preparing.size(), 1);
        // Another screen takes its place; a dialog is never made ahead.
        nav.prepare(page(QStringLiteral("settings")));
        nav.prepare(dialog(QStringLiteral("basket")));
        QCOMPARE(preparing.size(), 2);
        QCOMPARE(nav.prepared()->source, QUrl(QStringLiteral("qrc:/settings")));
    }

    // A route takes presses once its screen has been drawn, its entrance has ended and the
    // guard after the drawing has run, in whatever order these come.
    void aRouteSettlesOnceDrawnEnteredAndGuarded_data() {
        QTest::addColumn<bool>("entrance");
        QTest::addColumn<bool>("entranceEndsLast");
        QTest::newRow("no entrance") << false << false;
        QTest::newRow("an entrance ending within the guard") << true << false;
        QTest::newRow("an entrance outlasting the guard") << true << true;
    }
    void aRouteSettlesOnceDrawnEnteredAndGuarded() {
        QFETCH(bool, entrance);
        QFETCH(bool, entranceEndsLast);
        NavigationService nav;
        nav.settleGuardMs = 50;
        RouteHandle* route = nav.open(dialog(QStringLiteral("sheet")));
        QSignalSpy settling(route, &RouteHandle::settlingChanged);
        if (entrance) route->setEntering(true);
        // Not drawn yet: no guard runs, and it takes no press.
        QVERIFY(!route->settled());
        route->markShown();
        QVERIFY(route->shown());
        QVERIFY(!route->settled());
        const qsizetype told = settling.size();
        if (entrance && !entranceEndsLast) route->setEntering(false);
        if (entranceEndsLast) {
            // The guard has run out (it tells so), the entrance still runs.
            QTRY_VERIFY(settling.size() > told);
            QVERIFY(!route->settled());
            route->setEntering(false);
        }
        QTRY_VERIFY(route->settled());
        QVERIFY(!settling.isEmpty());
        // Told twice it was drawn: the guard does not start again.
        route->markShown();
        QVERIFY(route->settled());
    }

    // When the route on top closes, the one below comes into sight anew and settles again,
    // unless what closed left it in sight all along; a route closed below the top changes
    // nothing for the top.
    void aRouteComingBackOnTopSettlesAgain_data() {
        QTest::addColumn<bool>("seeThrough");
        QTest::addColumn<bool>("closedOnTop");
        QTest::addColumn<bool>("settledAfter");
        QTest::newRow("a dialog over it closes") << false << true << false;
        QTest::newRow("a see-through confirmation over it closes") << true << true << true;
        QTest::newRow("a route under it closes") << false << false << true;
    }
    void aRouteComingBackOnTopSettlesAgain() {
        QFETCH(bool, seeThrough);
        QFETCH(bool, closedOnTop);
        QFETCH(bool, settledAfter);
        NavigationService nav;
        nav.settleGuardMs = 0;
        nav.returnGuardMs = 0;
        nav.returnFrameGuardMs = 0;
        RouteHandle* main = nav.open(page(QStringLiteral("main")));
        main->markShown();
        RouteSpec routeSpec = dialog(QStringLiteral("over"), false);
        routeSpec.seeThrough = seeThrough;
        RouteHandle* over = nav.open(routeSpec);
        over->markShown();
        RouteHandle* top = over;
        RouteHandle* closing = over;
        if (!closedOnTop) {
            top = nav.open(dialog(QStringLiteral("top")));
            top->markShown();
        }
        QVERIFY(main->settled() && over->settled() && top->settled());
        closing->close();
        RouteHandle* shownNow = closedOnTop ? main : top;
        QCOMPARE(nav.top(), shownNow);
        QCOMPARE(shownNow->settled(), settledAfter);
        QCOMPARE(shownNow->shown(), settledAfter);
        // Drawn again, it settles again.
        shownNow->markShown();
        QVERIFY(shownNow->settled());
    }

    // A route that comes back on top is guarded by the guards of a return, not by the longer
    // one of its opening; a route under the closing one that was never drawn is new to the
    // customer and keeps the guard of an opening. Each return has the guards anew.
    void aRouteComingBackOnTopHasGuardsOfItsOwn() {
        NavigationService nav;
        QCOMPARE(nav.returnGuardMs, NavigationService::defaultReturnGuardMs);
        QCOMPARE(nav.returnFrameGuardMs, NavigationService::defaultReturnFrameGuardMs);
        QVERIFY(NavigationService::defaultReturnGuardMs < NavigationService::defaultSettleGuardMs);
        nav.settleGuardMs = 60000;
        nav.returnGuardMs = 0;
        nav.returnFrameGuardMs = 0;
        RouteHandle* main = nav.open(page(QStringLiteral("main")));
        QCOMPARE(main->returnGuardMs(), 0);
        main->markShown();
        QVERIFY(!main->settled());  // the guard of its opening
        for (int back = 0; back < 2; ++back) {
            RouteHandle* over = nav.open(dialog(QStringLiteral("over")));
            over->markShown();
            over->close();
            QVERIFY(!main->settled());
            main->markShown();
            QVERIFY(main->settled());
        }

        // Never drawn before the dialog over it closed: it opens to the customer now.
        RouteHandle* later = nav.open(page(QStringLiteral("later")));
        nav.open(dialog(QStringLiteral("over")))->close();
        later->markShown();
        QVERIFY(!later->settled());
    }

    // The guard from the return runs from the close, however late the frame comes; the one
    // after the frame runs from the frame, however early. The later end decides.
    void theGuardsOfAReturnRunFromTheCloseAndFromTheFrame_data() {
        QTest::addColumn<int>("fromReturnMs");
        QTest::addColumn<int>("afterFrameMs");
        QTest::addColumn<int>("frameAfterMs");  // how long after the close the frame comes
        QTest::addColumn<bool>("settledAtFrame");
        QTest::newRow("a frame within the guard from the close") << 60000 << 0 << 0 << false;
        QTest::newRow("a frame after the guard from the close") << 40 << 0 << 60 << true;
        QTest::newRow("a late frame still has the guard after it") << 40 << 60000 << 60 << false;
        QTest::newRow("no guards") << 0 << 0 << 0 << true;
    }
    void theGuardsOfAReturnRunFromTheCloseAndFromTheFrame() {
        QFETCH(int, fromReturnMs);
        QFETCH(int, afterFrameMs);
        QFETCH(int, frameAfterMs);
        QFETCH(bool, settledAtFrame);
        NavigationService nav;
        nav.settleGuardMs = 0;
        nav.returnGuardMs = fromReturnMs;
        nav.returnFrameGuardMs = afterFrameMs;
        RouteHandle* main = nav.open(page(QStringLiteral("main")));
        main->markShown();
        QVERIFY(main->settled());
        nav.open(dialog(QStringLiteral("over")))->close();
        QVERIFY(!main->settled());
        if (frameAfterMs > 0) QTest::qWait(frameAfterMs);  // at least that long: the frame is late
        main->markShown();
        QCOMPARE(main->settled(), settledAtFrame);
    }

    void aReturnIsGuardedUntilTheGuardFromTheCloseEnds() {
        NavigationService nav;
        nav.settleGuardMs = 0;
        nav.returnGuardMs = 50;
        nav.returnFrameGuardMs = 0;
        RouteHandle* main = nav.open(page(QStringLiteral("main")));
        main->markShown();
        nav.open(dialog(QStringLiteral("over")))->close();
        main->markShown();
        QVERIFY(!main->settled());
        QTRY_VERIFY(main->settled());
    }

    // Every route of the stack gets the stack's guard when it opens; a route replacing the
    // stack starts unsettled like any other.
    void eachRouteGetsTheGuardOfTheStack() {
        NavigationService nav;
        QCOMPARE(nav.settleGuardMs, NavigationService::defaultSettleGuardMs);
        QCOMPARE(nav.open(page(QStringLiteral("splash")))->guardMs(), NavigationService::defaultSettleGuardMs);
        nav.settleGuardMs = 40;
        RouteHandle* attract = nav.openAndRemoveOthers(page(QStringLiteral("attract")));
        QCOMPARE(attract->guardMs(), 40);
        QVERIFY(!attract->settled());
        attract->markShown();
        QVERIFY(!attract->settled());
        QTRY_VERIFY(attract->settled());
    }
};

KIOSK_TEST(NavigationTest)
#include "tst_navigation.moc"
