#include "E2eWorld.h"
#include "ScreenshotWindow.h"
#include "TestMain.h"
#include "state/BasketProvider.h"

// A whole order of the demo restaurant in pictures, portrait, through the screenshot helper's
// folder (KIOSK_SCREENSHOTS): order-01-attract-screen, order-02-order-type,
// order-03-payment-type, order-04-main-screen, order-05-product-detail, order-06-basket,
// order-07-payment-progress and order-08-order-done. Without the folder every picture is still
// taken and checked.
class OrderScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_PRIVATE_KEYRING(); }

    void aWholeOrder() {
        E2eWorld w(E2eWorld::Terminals::Demo);
        KioskRig& k = w.kiosk;
        const auto shoot = [&k](const char* name, int animationMs = 0) {
            QVERIFY2(k.waitUntilSettled(), k.why());
            KioskRig::wait(animationMs);
            const bool landscape = k.window()->width() > k.window()->height();
            ScreenshotWindow::save(k.window(), QLatin1String(name), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        };
#define STEP(step) KIOSK_RIG_STEP(k, step)
        STEP(w.start());
        STEP(k.firstSetup());
        shoot("order-01-attract-screen");

        STEP(k.tap(QStringLiteral("adsCarousel")));
        STEP(k.waitFor(QStringLiteral("orderTypeSheet")));
        shoot("order-02-order-type");
        STEP(k.chooseTile(QStringLiteral("orderTypeSheet"), QStringLiteral("Eat Here")));
        STEP(k.waitFor(QStringLiteral("paymentTypeSheet")));
        shoot("order-03-payment-type");
        STEP(k.chooseTile(QStringLiteral("paymentTypeSheet"), E2eWorld::ingenico()));
        STEP(k.waitForPage(QStringLiteral("MainScreen")));
        STEP(k.waitFor(QStringLiteral("productTile0")));
        w.shortenScreenWaits();
        shoot("order-04-main-screen");

        STEP(k.tapProduct(QStringLiteral("Classic Burger")));
        STEP(k.waitFor(QStringLiteral("productDetailDialog")));
        w.shortenScreenWaits();
        STEP(k.tapShowing(QStringLiteral("portionTile"), QStringLiteral("portionName"), QStringLiteral("Meal")));
        STEP(k.chooseTag(0, 0));
        STEP(k.chooseTag(1, 1));
        STEP(k.chooseTag(2, 1));
        shoot("order-05-product-detail");
        STEP(k.tap(QStringLiteral("productDetailAdd")));
        STEP(k.waitForPage(QStringLiteral("MainScreen")));
        STEP(k.chooseCategory(QStringLiteral("Sides")));
        STEP(k.tapProduct(QStringLiteral("Onion Rings")));
        STEP(k.openBasket());
        shoot("order-06-basket");

        // The card terminal takes its time, and the order-done dialog stays as long as it does
        // for a customer.
        w.peers.cardTerminal.answerDelayMs = 1500;
        GVariables::dialogService().orderDoneMs = 3000;
        STEP(k.tap(QStringLiteral("payButton")));
        STEP(k.waitForPage(QStringLiteral("PaymentProgressDialog")));
        shoot("order-07-payment-progress");
        STEP(k.waitForPage(QStringLiteral("OrderDoneDialog")));
        shoot("order-08-order-done", 1000);  // the tick drawn
        STEP(k.waitForPage(QStringLiteral("HomeAdsView")));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
// Compiled in one batch with the area's other files, which define steps of their own.
#undef STEP
    }
};

KIOSK_TEST(OrderScreenshotTest)
#include "tst_orderscreenshots.moc"
// Compiled in one batch with the area's other files, which define steps of their own.
#undef STEP
