// What a customer waits for after a tap, the first time and a later time: a category, the
// product detail dialog opening, its Add, a quick add (a product without choices), the basket
// with 30 lines, and Pay to the payment progress dialog. Through the real kiosk (its window,
// services, database and keyring) in this process, against the demo restaurant's doubles,
// right after its first setup: the first use of each is the first since the kiosk started.
// Each tap is timed from its press to the end of the first frame drawn with its outcome in the
// scene (TapClock). Goal: a first use at most 1.5x a later use, for each.
// Run: scripts/bench runs it offscreen and then on a real X11 window (a fresh Xvfb of
// 1080x1920 through scripts/on-x11, platform xcb), inside a private D-Bus session with a
// scratch keyring.
#include "taps/TapClock.h"

#include "E2eWorld.h"
#include "state/BasketProvider.h"
#include "ui/NewCustomer.h"

#include <QGuiApplication>
#include <QTest>
#include <vector>

namespace {

constexpr double kGoal = 1.5;
constexpr int kBasketLines = 30;

struct Pair {
    const char* what;
    double firstMs = -1;
    double laterMs = -1;
};

qsizetype basketChanges = 0;

bool alone(const QString& page) { return KioskRig::stack() == QStringList{page}; }

}  // namespace

class TapsBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstAndLaterTaps() {
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
        E2eWorld w(E2eWorld::Terminals::Demo);
        KioskRig& k = w.kiosk;
        QVERIFY2(w.start(), k.why());
        QVERIFY2(k.firstSetup(), k.why());
        QVERIFY2(k.waitUntilSettled(), k.why());
        BasketProvider& basket = GVariables::basketProvider();
        connect(&basket, &BasketProvider::changed, &w.context, [] { ++basketChanges; });
        TapClock clock(k);
        const auto changedBasket = [] {
            return [before = basketChanges] { return basketChanges > before; };
        };
        const auto showing = [&k](const QString& prefix, const QString& label, const QString& text) {
            return [&k, prefix, label, text] { return k.itemShowing(prefix, label, text) != nullptr; };
        };
        const auto onTop = [](const QString& page) {
            return [page] { return KioskRig::topPage() == page; };
        };
        const auto opened = [](const QString& page) {
            return [page] { return KioskRig::stack().contains(page); };
        };
        // The tap, timed; false (k.why()) where it could not be made or drew nothing in time.
        const auto timed = [&clock](std::function<bool()> shown, const std::function<bool()>& tap, double& ms) {
            clock.expect(std::move(shown));
            if (!tap()) return false;
            ms = clock.waitMs();
            return ms >= 0;
        };
#define STEP(done) QVERIFY2(done, k.why())
#define TIMED(shown, tap, ms) QVERIFY2(timed(shown, [&] { return tap; }, ms), qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(#tap), QString::fromUtf8(k.why()))))

        Pair category{"a category"}, quickAdd{"quick add"}, detail{"the detail dialog opening"}, add{"Add in the detail dialog"},
            basketSheet{"the basket with 30 lines"}, pay{"Pay to the progress dialog"};

        // The first customer (paying by card at the demo's terminal): every tap is a first use, then once more a later one.
        STEP(k.startOrder(QStringLiteral("Take Away"), E2eWorld::ingenico()));
        w.shortenScreenWaits();
        const QString sides = QStringLiteral("Sides"), drinks = QStringLiteral("Drinks");
        TIMED(showing(QStringLiteral("productTile"), QStringLiteral("productName"), QStringLiteral("Onion Rings")), k.chooseCategory(sides),
              category.firstMs);
        TIMED(changedBasket(), k.tapProduct(QStringLiteral("Onion Rings")), quickAdd.firstMs);
        STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
        TIMED(changedBasket(), k.tapProduct(QStringLiteral("Onion Rings")), quickAdd.laterMs);
        STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.chooseCategory(drinks) && k.waitUntilSettled());
        TIMED(showing(QStringLiteral("productTile"), QStringLiteral("productName"), QStringLiteral("Onion Rings")), k.chooseCategory(sides),
              category.laterMs);

        // A Classic Burger as a meal, cooked medium, with bacon and mayonnaise, twice.
        STEP(k.chooseCategory(QStringLiteral("Burgers")) && k.waitUntilSettled());
        for (double* ms : {&detail.firstMs, &detail.laterMs}) {
            TIMED(onTop(QStringLiteral("ProductDetailDialog")), k.tapProduct(QStringLiteral("Classic Burger")), *ms);
            STEP(k.waitFor(QStringLiteral("productDetailDialog")) && k.waitUntilSettled());
            w.shortenScreenWaits();
            STEP(k.tapShowing(QStringLiteral("portionTile"), QStringLiteral("portionName"), QStringLiteral("Meal")) &&
                 k.tap(QStringLiteral("tagTile0_0")) && k.tap(QStringLiteral("tagCard1_1"), QStringLiteral("tagPlus")) &&
                 k.tap(QStringLiteral("tagTile2_1")));
            TIMED(changedBasket(), k.tap(QStringLiteral("productDetailAdd")), ms == &detail.firstMs ? add.firstMs : add.laterMs);
            STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
        }

        // Thirty lines: the onion rings as lines of their own, picture included.
        const ProductModel rings = basket.basket().constFirst();
        QList<ProductModel> extra;
        for (qint64 n = basket.count(); n < kBasketLines; ++n) {
            ProductModel line = rings;
            line.id = 900000 + n;
            line.displayName = QStringLiteral("%1 %2").arg(rings.displayName.value_or(QString())).arg(n);
            extra << line;
            basket.addItemToBasket(line);
        }
        QCOMPARE(basket.count(), kBasketLines);
        for (double* ms : {&basketSheet.firstMs, &basketSheet.laterMs}) {
            STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
            TIMED(onTop(QStringLiteral("BasketSheet")), k.tap(QStringLiteral("basketButton")), *ms);
            STEP(k.waitFor(QStringLiteral("basketSheet")) && k.waitUntilSettled());
            STEP(k.tap(QStringLiteral("basketSheet"), QStringLiteral("backButton")) && k.waitForPage(QStringLiteral("MainScreen")));
        }
        // What is paid is what the point of sale knows.
        for (const ProductModel& line : extra) basket.deleteItem(line);

        // Pay for this customer's order, and for the next one's.
        for (double* ms : {&pay.firstMs, &pay.laterMs}) {
            if (ms == &pay.laterMs) {
                STEP(k.startOrder(QStringLiteral("Take Away"), E2eWorld::ingenico()));
                w.shortenScreenWaits();
                STEP(k.chooseCategory(sides) && k.tapProduct(QStringLiteral("Onion Rings")) &&
                     k.waitUntil([&basket] { return basket.count() == 1; }, QStringLiteral("the onion rings in the basket")));
            }
            STEP(k.openBasket() && k.waitUntilSettled());
            TIMED(opened(QStringLiteral("PaymentProgressDialog")), k.tap(QStringLiteral("payButton")), *ms);
            STEP(k.waitUntil([] { return alone(QStringLiteral("HomeAdsView")) || KioskRig::topPage() == QLatin1String("MessageDialog"); },
                             QStringLiteral("the end of the sale"), 60000));
            QVERIFY2(alone(QStringLiteral("HomeAdsView")), "the card sale did not end on the attract screen");
            QCOMPARE(w.closedOrders().size(), 1);
            w.nextCustomer();
        }
#undef TIMED
#undef STEP

        qInfo("tap to the first frame that shows its outcome, first use after start / a later use:");
        for (const Pair& pair : {category, detail, add, quickAdd, basketSheet, pay})
            qInfo("  %-28s %7.1f / %7.1f ms = %.2fx (goal: at most %.1fx)", pair.what, pair.firstMs, pair.laterMs, pair.firstMs / pair.laterMs, kGoal);
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    TapsBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_taps.moc"
