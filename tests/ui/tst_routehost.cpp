#include "TestWorld.h"
#include "SettledScreen.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "ui/DialogService.h"
#include "models/Ads.h"
#include "ui/KioskScreens.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root->objectName() == name) found.append(root);
    for (QQuickItem* child : root->childItems()) found += itemsNamed(child, name);
    return found;
}

// The kiosk's root window, loaded and shown; null when it did not load or show.
QQuickWindow* shownRootWindow(QQmlApplicationEngine& engine) {
    engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
    if (engine.rootObjects().size() != 1) return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return nullptr;
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

}  // namespace

// Loads the real root window offscreen and drives the route stack from C++.
class RouteHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void theSplashPageIsShownAndADialogDrawsAboveIt() {
        TestWorld world;
        QQmlApplicationEngine engine;
        QQuickWindow* window = shownRootWindow(engine);
        QVERIFY(window);

        GVariables::navigator().open(KioskScreens::splashScreen());
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("splashScreen")).size(), 1);

        auto confirm = GVariables::dialogService().showConfirmationDialog(QStringLiteral("Sure?"), [] {});
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("yesButton")).size(), 1);
        QVERIFY(itemsNamed(window->contentItem(), QStringLiteral("splashScreen")).constFirst()->isVisible());

        // A tap outside the frame closes the dismissible dialog.
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(confirm.isReady());
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    // A press counts only for a route that had settled when the press began: while a dialog
    // opens, a tap on its button or outside it goes nowhere, and so does a press begun then and
    // lifted after it settled; once it has settled, the same taps count at once.
    void aRouteTakesNoPressUntilItHasSettled() {
        TestWorld world;
        QQmlApplicationEngine engine;
        QQuickWindow* window = shownRootWindow(engine);
        QVERIFY(window);
        NavigationService& nav = GVariables::navigator();
        nav.settleGuardMs = 0;
        nav.open(KioskScreens::splashScreen());
        QVERIFY(waitForSettledScreen());

        int yes = 0;
        auto confirm = GVariables::dialogService().showConfirmationDialog(QStringLiteral("Sure?"), [&yes] { ++yes; });
        RouteHandle* route = nav.top();
        // Its entrance runs for as long as this case says.
        route->setEntering(true);
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("yesButton")).size(), 1);
        QQuickItem* button = itemsNamed(window->contentItem(), QStringLiteral("yesButton")).constFirst();
        const QPoint onYes = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        // Drawn: the frame that showed it has told the route.
        QTRY_VERIFY(route->shown());
        QVERIFY(!route->settled());

        QTest::mouseClick(window, Qt::LeftButton, {}, onYes);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mousePress(window, Qt::LeftButton, {}, onYes);
        route->setEntering(false);
        QVERIFY(route->settled());
        QTest::mouseRelease(window, Qt::LeftButton, {}, onYes);
        QCOMPARE(yes, 0);
        QVERIFY(!confirm.isReady());
        QCOMPARE(nav.depth(), 2);

        QTest::mouseClick(window, Qt::LeftButton, {}, onYes);
        QCOMPARE(yes, 1);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(confirm.isReady());
        QCOMPARE(nav.depth(), 1);
    }

    // The guard counts from the frame that showed the route, so a press that waited while the
    // kiosk was busy drawing it still arrives within the guard.
    void theGuardRunsFromTheFrameThatShowedTheRoute() {
        TestWorld world;
        QQmlApplicationEngine engine;
        QQuickWindow* window = shownRootWindow(engine);
        QVERIFY(window);
        NavigationService& nav = GVariables::navigator();
        nav.settleGuardMs = 1000;
        RouteHandle* route = nav.open(KioskScreens::splashScreen());
        QVERIFY(!route->shown());
        QTRY_VERIFY(route->shown());
        QVERIFY(!route->settled());
        QTRY_VERIFY(route->settled());
    }

    // The attract screen makes the main screen ahead while it waits; the order start shows that
    // very page, and a page route of another screen lets it go.
    void theAttractScreenMakesTheMainScreenAheadForTheOrderStart() {
        TestWorld world;
        world.withScratchFolders().withDatabase();
        QQmlApplicationEngine engine;
        QQuickWindow* window = shownRootWindow(engine);
        QVERIFY(window);
        NavigationService& nav = GVariables::navigator();
        const auto mainScreens = [window] { return itemsNamed(window->contentItem(), QStringLiteral("mainScreen")); };

        nav.openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_COMPARE(mainScreens().size(), 1);
        const QPointer<QQuickItem> madeAhead = mainScreens().constFirst();
        // Once made it is drawn beside the window for a while, out of sight, then hidden.
        QVERIFY(madeAhead->mapToItem(window->contentItem(), QPointF(0, 0)).x() >= window->width());
        QTRY_VERIFY(!madeAhead->isVisible());
        QCOMPARE(madeAhead->size(), window->contentItem()->size());

        RouteHandle* route = nav.openAndRemoveOthers(KioskScreens::mainScreen());
        QTRY_VERIFY(itemsNamed(window->contentItem(), QStringLiteral("homeAdsView")).isEmpty());
        QCOMPARE(mainScreens(), QList<QQuickItem*>{madeAhead.data()});
        QVERIFY(madeAhead->isVisible());
        QCOMPARE(madeAhead->size(), window->contentItem()->size());
        QCOMPARE(madeAhead->property("routeHandle").value<QObject*>(), route);

        // The page goes with its route.
        nav.openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(madeAhead.isNull());

        // Made ahead again, then a page of another screen opens: it is let go, never shown.
        QTRY_COMPARE(mainScreens().size(), 1);
        const QPointer<QQuickItem> notTaken = mainScreens().constFirst();
        nav.openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(notTaken.isNull());
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(RouteHostTest)
#include "tst_routehost.moc"
