#include "E2eWorld.h"
#include "ScreenFinger.h"
#include "TestMain.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/MenuLayoutModel.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// The page on top at each press the window received, and whether it took presses then.
class PressLog : public QObject {
public:
    explicit PressLog(QQuickWindow* window) { window->installEventFilter(this); }
    struct Press {
        QString top;
        bool settled = false;
    };
    QList<Press> presses;
    // Run at the first release, before the window delivers it.
    std::function<void()> onFirstRelease;

    QString describe() const {
        QStringList shown;
        for (const Press& press : presses) shown << press.top + (press.settled ? QStringLiteral(" (settled)") : QStringLiteral(" (opening)"));
        return shown.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) presses << Press{KioskRig::topPage(), KioskRig::topSettled()};
        if (event->type() == QEvent::MouseButtonRelease && onFirstRelease) std::exchange(onFirstRelease, nullptr)();
        return QObject::eventFilter(watched, event);
    }
};

#define STEP(step) KIOSK_RIG_STEP(w.kiosk, step)

using DemoDishes::burger;
using DemoDishes::rings;

// Where the two presses of a double tap fall.
enum class Target {
    BasketButton,   // the main screen's basket button, under which the basket sheet's Pay rises
    OrderTypeTile,  // a tile of the order-type sheet, under which the payment-type sheet opens
    PaymentTile,    // a tile of the payment-type sheet, under which the main screen opens
    DetailProduct,  // a product card that opens its detail dialog
    DetailAdd,      // the detail dialog's Add, under which the menu and its confirmation come back
    OrderDone,      // the order-done dialog, whose time runs out between the presses
    // Closings under which the menu comes back on top:
    BackToMenu,     // the basket sheet's "Back to Product List"
    LanguageClose,  // the language dialog's close button
    DetailCancel,   // the product detail dialog's Cancel
};

}  // namespace

Q_DECLARE_METATYPE(Target)

// A hurried customer taps twice where they tap once: the second press, 100 or 150 ms after the
// first, falls on what the first opened under the finger, before the customer has seen it.
// It counts for nothing there: no sheet skipped, no order started or sent, the stack and the
// basket as after one tap. A tap once the screen has opened counts at once. On X11 the presses
// come from the X server, on time whatever the kiosk is busy with; offscreen they are QTest's.
class DoubleTapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_PRIVATE_KEYRING(); }
    void cleanupTestCase() { m_world.reset(); }

    // On the first setup the download starts at once under its progress dialog, which nothing
    // else may start behind; the kiosk then restarts on the attract screen, which the second
    // press must not reach either.
    void downloadSettingsOnTheFirstSetup_data() {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("100 ms") << 100;
        QTest::newRow("150 ms") << 150;
    }
    void downloadSettingsOnTheFirstSetup() {
        QFETCH(int, gapMs);
        m_world.reset();
        m_world = std::make_unique<E2eWorld>(E2eWorld::Terminals::Demo);
        E2eWorld& w = *m_world;
        KioskRig& k = w.kiosk;
        QVERIFY2(w.start(), k.why());
        QVERIFY2(k.waitForPage(QStringLiteral("SettingsScreen")) && k.tap(QStringLiteral("demoMenuButton")), k.why());
        QVERIFY2(k.waitUntil([&k] { return !k.text(QStringLiteral("settingsField_messageServerAddress"), QStringLiteral("settingsInput_messageServerAddress")).isEmpty(); },
                             QStringLiteral("the demo account in the form")),
                 k.why());
        PressLog log(k.window());
        QVERIFY2(doubleTap(w, log, k.item(QStringLiteral("downloadSettingsButton")), gapMs), k.why());
        QVERIFY2(k.waitForPage(QStringLiteral("HomeAdsView"), 120000) && k.waitFor(QStringLiteral("adsCarousel")), k.why());
        QVERIFY2(settleDown(w), k.why());
        QCOMPARE(KioskRig::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QVERIFY2(!w.opened.contains(QStringLiteral("OrderStartSheet")), qPrintable(w.opened.join(QStringLiteral(", "))));
        QVERIFY2(!w.opened.contains(QStringLiteral("UpdateTypeDialog")), qPrintable(w.opened.join(QStringLiteral(", "))));
        QVERIFY2(log.presses.size() == 2 && !log.presses.at(1).settled, qPrintable(log.describe()));
    }

    void aSecondPressOnWhatTheFirstOpenedCountsForNothing_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("gapMs");
        const std::tuple<const char*, Target, QString> places[] = {
            {"basket button", Target::BasketButton, QString()},
            {"order-type tile Eat Here", Target::OrderTypeTile, QStringLiteral("Eat Here")},
            {"order-type tile Take Away", Target::OrderTypeTile, QStringLiteral("Take Away")},
            {"payment-type tile cash", Target::PaymentTile, E2eWorld::cash()},
            {"payment-type tile card", Target::PaymentTile, E2eWorld::ingenico()},
            {"product card opening its detail", Target::DetailProduct, burger},
            {"the detail dialog's Add", Target::DetailAdd, QString()},
            {"order-done dialog", Target::OrderDone, QString()},
            {"the basket sheet's Back to Product List", Target::BackToMenu, QString()},
            {"the language dialog's close", Target::LanguageClose, QString()},
        };
        for (const auto& [name, target, label] : places)
            for (const int gap : {100, 150}) QTest::addRow("%s, %d ms", name, gap) << target << label << gap;
    }
    void aSecondPressOnWhatTheFirstOpenedCountsForNothing() {
        QFETCH(Target, target);
        QFETCH(QString, label);
        QFETCH(int, gapMs);
        E2eWorld& w = world();
        if (QTest::currentTestFailed()) return;
        KioskRig& k = w.kiosk;
        BasketProvider& basket = GVariables::basketProvider();
        PressLog log(k.window());
        const auto told = [&]() { return QStringLiteral("presses on: %1; opened: %2").arg(log.describe(), w.opened.join(QStringLiteral(", "))); };

        switch (target) {
        case Target::BasketButton: {
            STEP(ringsInANewOrder(w));
            w.nextCustomer();
            STEP(doubleTap(w, log, k.item(QStringLiteral("basketButton")), gapMs));
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == (QStringList{QStringLiteral("MainScreen"), QStringLiteral("BasketSheet")}), qPrintable(told()));
            // Nothing was sent, nothing charged, nothing asked.
            QVERIFY2(w.documentFields().filter(QStringLiteral("TicketRefresh")).isEmpty(), qPrintable(w.documentFields().join(QLatin1Char(' '))));
            QVERIFY2(w.opened == QStringList{QStringLiteral("BasketSheet")}, qPrintable(told()));
            QCOMPARE(basket.basket().size(), 1);
            QCOMPARE(basket.basket().constFirst().quantity, std::optional<double>(1));
            break;
        }
        case Target::OrderTypeTile: {
            STEP(k.tap(QStringLiteral("adsCarousel")));
            STEP(k.waitUntil([&k, &label] { return k.item(QStringLiteral("orderTypeSheet")) && tile(k, label); }, QStringLiteral("the order-type sheet")));
            w.nextCustomer();
            STEP(doubleTap(w, log, tile(k, label), gapMs));
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("OrderStartSheet"), QStringLiteral("OrderStartSheet")}),
                     qPrintable(told()));
            QVERIFY(k.item(QStringLiteral("paymentTypeSheet")));
            QVERIFY2(w.opened == QStringList{QStringLiteral("OrderStartSheet")}, qPrintable(told()));
            break;
        }
        case Target::PaymentTile: {
            STEP(k.tap(QStringLiteral("adsCarousel")));
            STEP(k.chooseTile(QStringLiteral("orderTypeSheet"), QStringLiteral("Eat Here")));
            STEP(k.waitUntil([&k, &label] { return k.item(QStringLiteral("paymentTypeSheet")) && tile(k, label); }, QStringLiteral("the payment-type sheet")));
            w.nextCustomer();
            STEP(doubleTap(w, log, tile(k, label), gapMs));
            STEP(k.waitForPage(QStringLiteral("MainScreen")));
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}, qPrintable(told()));
            QVERIFY2(w.opened == QStringList{QStringLiteral("MainScreen")}, qPrintable(told()));
            QVERIFY(basket.basket().isEmpty());
            QCOMPARE(GVariables::settingProvider().paymentType()->name, std::optional(label));
            break;
        }
        case Target::DetailProduct: {
            STEP(k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash()));
            STEP(k.chooseCategory(QStringLiteral("Burgers")));
            STEP(k.waitUntil([&k, &label] { return k.itemShowing(QStringLiteral("productTile"), QStringLiteral("productName"), label); }, label));
            w.nextCustomer();
            STEP(doubleTap(w, log, k.itemShowing(QStringLiteral("productTile"), QStringLiteral("productName"), label), gapMs));
            STEP(k.waitForPage(QStringLiteral("ProductDetailDialog")));
            auto* detail = KioskRig::topRoute()->findChild<ProductDetailDialogModel*>();
            QVERIFY(detail);
            const int untouched = detail->revision();
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == (QStringList{QStringLiteral("MainScreen"), QStringLiteral("ProductDetailDialog")}), qPrintable(told()));
            QVERIFY2(w.opened == QStringList{QStringLiteral("ProductDetailDialog")}, qPrintable(told()));
            QCOMPARE(detail->revision(), untouched);
            QVERIFY(basket.basket().isEmpty());
            break;
        }
        case Target::DetailAdd: {
            STEP(k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash()));
            STEP(w.burgerMealChosen());
            STEP(k.waitFor(QStringLiteral("productDetailAdd")));
            w.nextCustomer();
            STEP(doubleTap(w, log, k.item(QStringLiteral("productDetailAdd")), gapMs));
            STEP(k.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}; }, QStringLiteral("the menu again")));
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}, qPrintable(told()));
            QVERIFY2(!w.opened.contains(QStringLiteral("ProductDetailDialog")), qPrintable(told()));
            QVERIFY2(w.opened.count(QStringLiteral("AddedToBasketDialog")) == 1, qPrintable(told()));
            QCOMPARE(basket.basket().size(), 1);
            QCOMPARE(basket.basket().constFirst().quantity, std::optional<double>(1));
            break;
        }
        case Target::OrderDone: {
            STEP(ringsInANewOrder(w));
            STEP(k.openBasket());
            // The dialog stays until its time runs out between the two presses.
            DialogService& dialogs = GVariables::dialogService();
            dialogs.orderDoneMs = 60000;
            const auto shortAgain = qScopeGuard([&dialogs] { dialogs.orderDoneMs = 100; });
            STEP(k.tap(QStringLiteral("payButton")));
            STEP(k.waitForPage(QStringLiteral("OrderDoneDialog")));
            STEP(k.waitUntil([] { return KioskRig::topSettled(); }, QStringLiteral("the order-done dialog settled")));
            w.nextCustomer();
            RouteHandle* done = KioskRig::topRoute();
            log.onFirstRelease = [done] { DialogService::endOrderDone(done); };
            STEP(doubleTap(w, log, k.item(QStringLiteral("orderDonePanel")), gapMs));
            STEP(k.waitForPage(QStringLiteral("HomeAdsView")));
            STEP(settleDown(w));
            QVERIFY2(log.presses.size() == 2 && log.presses.at(1).top != QLatin1String("OrderDoneDialog"), qPrintable(told()));
            QVERIFY2(KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")}, qPrintable(told()));
            QVERIFY2(!w.opened.contains(QStringLiteral("OrderStartSheet")), qPrintable(told()));
            QVERIFY(basket.basket().isEmpty());
            break;
        }
        case Target::BackToMenu:
        case Target::LanguageClose: {
            // The second press falls on the menu that came back, in whatever lies there.
            STEP(menuUnderADialog(w, target));
            const int category = chosenCategory(k);
            const qsizetype lines = basket.basket().size();
            w.nextCustomer();
            STEP(doubleTap(w, log, closer(k, target), gapMs));
            STEP(k.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}; }, QStringLiteral("the menu again")));
            STEP(settleDown(w));
            QVERIFY2(KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}, qPrintable(told()));
            QVERIFY2(w.opened.isEmpty(), qPrintable(told()));
            QCOMPARE(chosenCategory(k), category);
            QCOMPARE(basket.basket().size(), lines);
            break;
        }
        case Target::DetailCancel:
            QFAIL("not a double tap of this test");
        }
        // The second press met what the first opened, before it had settled.
        QVERIFY2(log.presses.size() == 2 && log.presses.constFirst().settled && !log.presses.at(1).settled, qPrintable(told()));
    }

    // Once a route has opened, the first tap on it counts.
    void aTapOnAnOpenedRouteCountsAtOnce_data() {
        QTest::addColumn<Target>("target");
        QTest::newRow("order-type sheet") << Target::OrderTypeTile;
        QTest::newRow("payment-type sheet") << Target::PaymentTile;
        QTest::newRow("basket sheet") << Target::BasketButton;
    }
    void aTapOnAnOpenedRouteCountsAtOnce() {
        QFETCH(Target, target);
        E2eWorld& w = world();
        if (QTest::currentTestFailed()) return;
        KioskRig& k = w.kiosk;
        PressLog log(k.window());
        QQuickItem* control = nullptr;
        std::function<bool()> counted;
        switch (target) {
        case Target::OrderTypeTile:
            STEP(k.tap(QStringLiteral("adsCarousel")));
            STEP(k.waitUntil([&k] { return k.item(QStringLiteral("orderTypeSheet")) && KioskRig::topSettled(); }, QStringLiteral("the order-type sheet open")));
            control = tile(k, QStringLiteral("Eat Here"));
            counted = [&k] { return k.item(QStringLiteral("paymentTypeSheet")) != nullptr; };
            break;
        case Target::PaymentTile:
            STEP(k.tap(QStringLiteral("adsCarousel")));
            STEP(k.chooseTile(QStringLiteral("orderTypeSheet"), QStringLiteral("Take Away")));
            STEP(k.waitUntil([&k] { return k.item(QStringLiteral("paymentTypeSheet")) && KioskRig::topSettled(); }, QStringLiteral("the payment-type sheet open")));
            control = tile(k, E2eWorld::cash());
            counted = [] { return KioskRig::topPage() == QLatin1String("MainScreen"); };
            break;
        default:
            STEP(ringsInANewOrder(w));
            STEP(k.openBasket());
            STEP(k.waitUntil([] { return KioskRig::topSettled(); }, QStringLiteral("the basket sheet open")));
            control = k.item(QStringLiteral("basketSheet"), QStringLiteral("backButton"));
            counted = [] { return KioskRig::stack() == QStringList{QStringLiteral("MainScreen")}; };
            break;
        }
        QVERIFY(control);
        log.presses.clear();
        ScreenFinger finger(k.window());
        finger.tap(control->mapToScene(QPointF(control->width() / 2, control->height() / 2)), {0});
        STEP(k.waitUntil([&finger, &counted] { return finger.done() && counted(); }, QStringLiteral("the tap counted")));
        QVERIFY2(log.presses.size() == 1 && log.presses.constFirst().settled, qPrintable(log.describe()));
    }

    // The menu coming back on top when a sheet or dialog over it closes is kept only from the
    // second press of the tap that closed it: the customer's next tap counts, here 200 ms after
    // the close and at least 100 ms after the menu is drawn again (whenever that comes): later
    // than a double tap's second press, sooner than the guard of a route that opens would allow.
    void aTapOnTheMenuBackOnTopCounts_data() {
        QTest::addColumn<Target>("closing");
        QTest::newRow("the basket sheet's Back to Product List") << Target::BackToMenu;
        QTest::newRow("the language dialog's close") << Target::LanguageClose;
        QTest::newRow("the product detail's Cancel") << Target::DetailCancel;
    }
    void aTapOnTheMenuBackOnTopCounts() {
        QFETCH(Target, closing);
        E2eWorld& w = world();
        if (QTest::currentTestFailed()) return;
        KioskRig& k = w.kiosk;
        STEP(menuUnderADialog(w, closing));
        STEP(k.waitUntil([] { return KioskRig::topSettled(); }, QStringLiteral("the dialog over the menu settled")));
        const QString other = chosenCategory(k) == categoryPosition(k, QStringLiteral("Burgers")) ? QStringLiteral("Sides") : QStringLiteral("Burgers");
        const int wanted = categoryPosition(k, other);
        QVERIFY(wanted >= 0);

        // When the menu comes back on top, and when it is drawn again.
        RouteHandle* menu = GVariables::navigator().routes()->routes().constFirst();
        QElapsedTimer sinceClose;
        QElapsedTimer sinceDrawn;
        QObject watch;
        connect(menu, &RouteHandle::settlingChanged, &watch, [&] {
            if (!menu->shown()) sinceClose.start();
            else if (sinceClose.isValid() && !sinceDrawn.isValid()) sinceDrawn.start();
        });
        ScreenFinger finger(k.window());
        QQuickItem* close = closer(k, closing);
        QVERIFY(close);
        finger.tap(close->mapToScene(QPointF(close->width() / 2, close->height() / 2)), {0});
        STEP(k.waitUntil([&] { return finger.done() && sinceDrawn.isValid() && sinceClose.elapsed() >= 200 && sinceDrawn.elapsed() >= 100; },
                         QStringLiteral("the menu back 200 ms ago")));
        QCOMPARE(KioskRig::stack(), QStringList{QStringLiteral("MainScreen")});

        PressLog log(k.window());
        QQuickItem* card = k.itemShowing(QStringLiteral("categoryCard"), QStringLiteral("categoryName"), other);
        QVERIFY(card);
        KioskRig::bringIntoView(card);
        finger.tap(card->mapToScene(QPointF(card->width() / 2, card->height() / 2)), {0});
        STEP(k.waitUntil([&] { return finger.done() && chosenCategory(k) == wanted; }, QStringLiteral("the category tapped chosen")));
        QVERIFY2(log.presses.size() == 1 && log.presses.constFirst().settled, qPrintable(log.describe()));
    }

private:
    // The kiosk of the last first setup, or one set up now; each case starts at the attract
    // screen with an empty basket.
    E2eWorld& world() { return E2eWorld::demoForNextCustomer(m_world); }

    // An order of cash, eaten here, with onion rings added at once; done on the menu.
    static bool ringsInANewOrder(E2eWorld& w) {
        KioskRig& k = w.kiosk;
        if (!k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash())) return false;
        w.shortenScreenWaits();
        return k.chooseCategory(QStringLiteral("Sides")) && k.tapProduct(rings) &&
               k.waitUntil([] { return GVariables::basketProvider().basket().size() == 1; }, QStringLiteral("the rings in the basket")) &&
               k.waitForPage(QStringLiteral("MainScreen"));
    }

    // A new order on the menu, with the sheet or dialog that the closing closes open over it.
    static bool menuUnderADialog(E2eWorld& w, Target closing) {
        KioskRig& k = w.kiosk;
        switch (closing) {
        case Target::BackToMenu:
            return ringsInANewOrder(w) && k.openBasket();
        case Target::LanguageClose:
            return k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash()) && k.chooseCategory(QStringLiteral("Sides")) &&
                   k.tap(QStringLiteral("languageButton")) && k.waitForPage(QStringLiteral("ChoiceDialog")) && k.waitFor(QStringLiteral("choiceClose"));
        case Target::DetailCancel:
            return k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash()) && k.chooseCategory(QStringLiteral("Burgers")) &&
                   k.tapProduct(burger) && k.waitForPage(QStringLiteral("ProductDetailDialog")) && k.waitFor(QStringLiteral("productDetailCancel"));
        default:
            return false;
        }
    }
    // What the closing taps.
    static QQuickItem* closer(KioskRig& k, Target closing) {
        switch (closing) {
        case Target::BackToMenu: {
            // "Back to Product List": below the lines in portrait, beside them in landscape.
            QQuickItem* below = k.item(QStringLiteral("basketBottomField"), QStringLiteral("backButton"));
            return below ? below : k.item(QStringLiteral("basketRightField"), QStringLiteral("backButton"));
        }
        case Target::LanguageClose: return k.item(QStringLiteral("choiceClose"));
        case Target::DetailCancel: return k.item(QStringLiteral("productDetailCancel"));
        default: return nullptr;
        }
    }

    // The position of the menu's chosen category; -1 without a menu.
    static int chosenCategory(KioskRig& k) {
        const MenuLayoutModel* menu = k.window() ? menuIn(k.window()->contentItem()) : nullptr;
        return menu ? menu->index() : -1;
    }
    static const MenuLayoutModel* menuIn(const QQuickItem* item) {
        if (const auto* menu = item->findChild<MenuLayoutModel*>(QString(), Qt::FindDirectChildrenOnly)) return menu;
        const QList<QQuickItem*> children = item->childItems();
        for (const QQuickItem* child : children)
            if (const MenuLayoutModel* menu = menuIn(child)) return menu;
        return nullptr;
    }
    // The position of the category card that shows this name; -1 when none does.
    static int categoryPosition(KioskRig& k, const QString& name) {
        for (int i = 0; k.item(QStringLiteral("categoryCard%1").arg(i)); ++i)
            if (k.text(QStringLiteral("categoryCard%1").arg(i), QStringLiteral("categoryName")) == name) return i;
        return -1;
    }

    // The tile of the sheet on top that shows this label.
    static QQuickItem* tile(KioskRig& k, const QString& label) {
        RouteHandle* top = KioskRig::topRoute();
        if (!top) return nullptr;
        const QVariantList buttons = top->properties().value(QStringLiteral("buttons")).toList();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.at(i).toMap().value(QStringLiteral("text")).toString() == label)
                return k.item(top->properties().value(QStringLiteral("objectName")).toString(), QStringLiteral("modalTile%1").arg(i));
        return nullptr;
    }

    // Two presses at the middle of the item, the second gapMs after the first, once the route
    // that holds it has opened.
    static bool doubleTap(E2eWorld& w, PressLog& log, QQuickItem* target, int gapMs) {
        KioskRig& k = w.kiosk;
        if (!k.waitUntil([target] { return target != nullptr; }, QStringLiteral("the item to tap"), 0)) return false;
        if (!k.waitUntil([] { return KioskRig::topSettled(); }, QStringLiteral("the route to tap settled"))) return false;
        log.presses.clear();
        auto finger = std::make_shared<ScreenFinger>(k.window());
        finger->tap(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)), {0, gapMs});
        return k.waitUntil([finger] { return finger->done(); }, QStringLiteral("the finger lifted"));
    }

    // What the taps led to has come about: the top route has opened and the stack has stayed as
    // it is for a while.
    static bool settleDown(E2eWorld& w) {
        QStringList last = KioskRig::stack();
        QElapsedTimer still;
        still.start();
        return w.kiosk.waitUntil(
            [&] {
                const QStringList now = KioskRig::stack();
                if (now != last || !KioskRig::topSettled()) {
                    last = now;
                    still.restart();
                }
                return still.elapsed() >= 600;
            },
            QStringLiteral("the kiosk at rest"));
    }

    std::unique_ptr<E2eWorld> m_world;
};

KIOSK_TEST(DoubleTapTest)
#include "tst_doubletaps.moc"
// Compiled in one batch with the area's other files, which define steps of their own.
#undef STEP
