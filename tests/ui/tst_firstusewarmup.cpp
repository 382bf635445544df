#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "ui/DialogService.h"
#include "ui/FirstUseWarmUp.h"
#include "MenuCacheFixture.h"
#include "state/BasketProvider.h"
#include "ui/HomeAdsViewModel.h"
#include "ui/KioskScreens.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <atomic>
#include <memory>

namespace {

QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root->objectName() == name) found.append(root);
    for (QQuickItem* child : root->childItems()) found += itemsNamed(child, name);
    return found;
}

// The real root window, shown offscreen.
struct ShownWindow {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    bool show() {
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        if (engine.rootObjects().size() != 1) return false;
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        if (!window) return false;
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }
};

// A warmed-up screen's drawn part while it is in the window (it stays for a few frames only),
// as each frame is about to be made: the screen's place, whether a finger reaches it, the route
// stack's depth meanwhile, and how often it came into the window. Watches until it goes out of
// scope. The added-to-basket confirmation unless told another screen's name.
struct Sighting {
    QString name = QStringLiteral("addedToBasket");
    QObject context;
    bool seen = false;
    QRectF where;
    bool enabled = false;
    int depth = -1;
    std::atomic<bool> inScene{false};
    std::atomic<int> framesWithIt{0};
    int made = 0;

    void watch(QQuickWindow* window) {
        QObject::connect(window, &QQuickWindow::afterAnimating, &context, [this, window] { look(window); }, Qt::DirectConnection);
        QObject::connect(window->contentItem(), &QQuickItem::childrenChanged, &context, [this, window] { look(window); });
        QObject::connect(window, &QQuickWindow::frameSwapped, &context, [this] {
            if (inScene) ++framesWithIt;
        }, Qt::DirectConnection);
    }

    void look(QQuickWindow* window) {
        const QList<QQuickItem*> found = itemsNamed(window->contentItem(), name);
        if (!inScene && !found.isEmpty()) ++made;
        inScene = !found.isEmpty();
        if (found.isEmpty()) return;
        seen = true;
        enabled = true;
        for (QQuickItem* item = found.constFirst(); item && item != window->contentItem(); item = item->parentItem()) {
            enabled = enabled && item->isEnabled();
            // The screen's own area, which holds what it draws.
            if (item->parentItem() == window->contentItem()) where = item->mapRectToScene(item->boundingRect());
        }
        depth = GVariables::navigator().depth();
    }
};

}  // namespace

class FirstUseWarmUpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    // The confirmation is drawn in frames of the window, out of its area and out of reach of a
    // finger, then made again until its bindings run compiled, and is gone afterwards; the route
    // stack never sees it. A screen that cannot be made is warned of once and not tried again.
    void theConfirmationIsDrawnBesideTheWindowAndRemoved() {
        TestWorld world;
        ShownWindow shown;
        QVERIFY(shown.show());
        QQuickWindow* window = shown.window;
        GVariables::navigator().open(KioskScreens::splashScreen());
        QTRY_COMPARE(itemsNamed(window->contentItem(), QStringLiteral("splashScreen")).size(), 1);

        Sighting sighting;
        sighting.watch(window);
        RouteSpec missing;
        missing.source = KioskScreens::qml(QStringLiteral("dialogs/NoSuchDialog.qml"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoSuchDialog.qml is no screen")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("is no screen")));
        auto warmUp = FirstUseWarmUp::draw(window, &shown.engine, {missing, DialogService::addedToBasketRoute()});
        QTRY_VERIFY(warmUp.isReady());
        QVERIFY(sighting.seen);
        QVERIFY2(sighting.where.width() == window->width() && sighting.where.height() == window->height() && sighting.where.right() <= 0,
                 qPrintable(QStringLiteral("drawn at x %1 to %2").arg(sighting.where.left()).arg(sighting.where.right())));
        QVERIFY(!sighting.enabled);
        QCOMPARE(sighting.depth, 1);
        QVERIFY(sighting.framesWithIt >= 1);
        QCOMPARE(sighting.made, FirstUseWarmUp::makes());
        QVERIFY(itemsNamed(window->contentItem(), QStringLiteral("addedToBasket")).isEmpty());
        QCOMPARE(GVariables::navigator().depth(), 1);
    }

    // As often as the JavaScript engine interprets a function before compiling it, and once more.
    void theScreensAreMadeUntilTheirBindingsRunCompiled_data() {
        QTest::addColumn<QByteArray>("threshold");
        QTest::addColumn<bool>("interpreterOnly");
        QTest::addColumn<int>("makes");
        QTest::newRow("Qt's default") << QByteArray() << false << 4;
        QTest::newRow("set") << QByteArray("1") << false << 2;
        QTest::newRow("compiled at once") << QByteArray("0") << false << 1;
        QTest::newRow("not a number") << QByteArray("often") << false << 4;
        QTest::newRow("interpreter only") << QByteArray("1") << true << 1;
    }
    void theScreensAreMadeUntilTheirBindingsRunCompiled() {
        QFETCH(QByteArray, threshold);
        QFETCH(bool, interpreterOnly);
        QFETCH(int, makes);
        const auto restore = qScopeGuard([] {
            qunsetenv("QV4_JIT_CALL_THRESHOLD");
            qunsetenv("QV4_FORCE_INTERPRETER");
        });
        qunsetenv("QV4_JIT_CALL_THRESHOLD");
        qunsetenv("QV4_FORCE_INTERPRETER");
        if (!threshold.isNull()) qputenv("QV4_JIT_CALL_THRESHOLD", threshold);
        if (interpreterOnly) qputenv("QV4_FORCE_INTERPRETER", "1");
        QCOMPARE(FirstUseWarmUp::makes(), makes);
    }

    // A window that draws nothing (hidden) holds the warm-up no longer than its bounds; one
    // that goes meanwhile ends it without touching what went with it.
    void aWindowThatDrawsNothingOrGoesEndsIt() {
        TestWorld world;
        const auto bound = std::exchange(FirstUseWarmUp::frameBound, std::chrono::milliseconds(50));
        {
            ShownWindow shown;
            QVERIFY(shown.show());
            shown.window->hide();
            Sighting sighting;
            sighting.watch(shown.window);
            auto warmUp = FirstUseWarmUp::draw(shown.window, &shown.engine, {DialogService::addedToBasketRoute()});
            QTRY_VERIFY(warmUp.isReady());
            QVERIFY(sighting.seen);
            QVERIFY(itemsNamed(shown.window->contentItem(), QStringLiteral("addedToBasket")).isEmpty());
        }
        auto shown = std::make_unique<ShownWindow>();
        QVERIFY(shown->show());
        shown->window->hide();
        auto sighting = std::make_unique<Sighting>();
        sighting->watch(shown->window);
        auto warmUp = FirstUseWarmUp::draw(shown->window, &shown->engine, {DialogService::addedToBasketRoute()});
        QTRY_VERIFY(sighting->seen);
        sighting.reset();
        shown.reset();
        QTRY_VERIFY(warmUp.isReady());
        FirstUseWarmUp::frameBound = bound;
    }

    // The attract screen's warm-up reads the menu and draws the detail dialog of its first
    // product with choices, and the basket sheet with that product as a line, beside the window
    // too; nothing of it reaches the route stack or the kiosk's basket. Without such a product
    // only the confirmation is drawn.
    void theDetailDialogOfTheMenusFirstProductWithChoicesIsDrawnToo() {
        QFETCH(bool, withChoices);
        TestWorld world;
        MenuCacheFixture menu(world);
        if (withChoices) {
            menu.standardMenu();
        } else {
            menu.addCategory(1, QStringLiteral("Drinks"), {MenuCacheFixture::product(21, QStringLiteral("Water"))});
            menu.addPortion(210, 21, 1.5);
        }
        ShownWindow shown;
        QVERIFY(shown.show());
        GVariables::navigator().open(KioskScreens::splashScreen());
        QTRY_COMPARE(itemsNamed(shown.window->contentItem(), QStringLiteral("splashScreen")).size(), 1);

        Sighting detail;
        detail.name = QStringLiteral("productDetailDialog");
        detail.watch(shown.window);
        Sighting sheet;
        sheet.name = QStringLiteral("basketSheet");
        sheet.watch(shown.window);
        Sighting line;
        line.name = QStringLiteral("basketLine0");
        line.watch(shown.window);
        Sighting confirmation;
        confirmation.watch(shown.window);
        auto warmUp = HomeAdsViewModel::warmUpFirstUses(shown.window, &shown.engine);
        QTRY_VERIFY(warmUp.isReady());
        QVERIFY(confirmation.seen);
        for (const Sighting* screen : {&detail, &sheet, &line}) {
            QCOMPARE(screen->seen, withChoices);
            if (!withChoices) continue;
            QVERIFY(screen->where.right() <= 0);
            QVERIFY(!screen->enabled);
            QCOMPARE(screen->depth, 1);
            QVERIFY(itemsNamed(shown.window->contentItem(), screen->name).isEmpty());
        }
        QCOMPARE(GVariables::navigator().depth(), 1);
        QCOMPARE(GVariables::basketProvider().count(), 0);
    }
    void theDetailDialogOfTheMenusFirstProductWithChoicesIsDrawnToo_data() {
        QTest::addColumn<bool>("withChoices");
        QTest::newRow("a product with choices") << true;
        QTest::newRow("none") << false;
    }

    // A screen that cannot be made is passed over; the others are still drawn.
    void aScreenThatCannotBeMadeIsPassedOver() {
        TestWorld world;
        ShownWindow shown;
        QVERIFY(shown.show());
        RouteSpec missing;
        missing.source = KioskScreens::qml(QStringLiteral("dialogs/NoSuchDialog.qml"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("NoSuchDialog")));
        Sighting sighting;
        sighting.watch(shown.window);
        auto warmUp = FirstUseWarmUp::draw(shown.window, &shown.engine, {missing, DialogService::addedToBasketRoute()});
        QTRY_VERIFY(warmUp.isReady());
        QVERIFY(sighting.seen);
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(FirstUseWarmUpTest)
#include "tst_firstusewarmup.moc"
