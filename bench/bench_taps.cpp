// What a customer waits for after a tap, the first time and later times: a category, the
// product detail dialog opening, its Add, a quick add (a product without choices), the basket
// with 30 lines, and Pay to the payment progress dialog. Through the real kiosk (its window,
// services, database and keyring) against the demo restaurant's doubles in this process.
//
// The kiosk is configured as a kiosk is: the first setup runs in a process of its own (this
// program again, against this process's doubles), and the kiosk then starts afresh in this
// process on what the setup left, up to its attract screen, as after a restart; so the first
// use of each is the first since that start, the warm-up of the attract screen included. Each
// tap is timed from its press to the end of the first frame drawn with its outcome in the scene
// and every picture on the screen drawn (TapClock): the products of the category with their
// pictures, the confirmation of an add, the dialog or the sheet with its pictures. A first use
// is set against the median of three later uses. Goal: a first use at most 1.5x a later use,
// for each. Which frame a tap's outcome lands in moves a single ratio by a frame's time, so the
// whole run is made in several fresh processes one after another (three unless
// KIOSK_BENCH_TAPS_RUNS says), each with its own first setup and start; each prints its own
// table, and the median and spread (lowest, highest) of the ratios over the runs follow.
// Run: scripts/bench runs it offscreen and on real X11 windows (fresh Xvfbs of 1080x1920 and
// 1920x1080 through scripts/on-x11, platform xcb), inside a private D-Bus session with a
// scratch keyring.
#include "taps/TapClock.h"

#include "E2eWorld.h"
#include "core/SecureStorage.h"
#include "state/BasketProvider.h"
#include "ui/NewCustomer.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr double kGoal = 1.5;
constexpr int kBasketLines = 30;
constexpr int kLaterUses = 3;
const char* const kFirstSetupOption = "--first-setup-under";
constexpr int kDefaultRuns = 3;
// Set in the environment of each run's process.
const char* const kOneRunVariable = "KIOSK_BENCH_TAPS_ONE_RUN";
// The line each run writes for each tap, read by the process that started it.
const char* const kRatioLine = "taps run ratio:";

// One tap's time, the frames drawn for it and the interface thread's work (TapClock).
struct Use {
    double ms = -1;
    int frames = 0;
    double workMs = -1;
    double drawingMs = -1;

    QString described() const {
        return QStringLiteral("%1 ms (%2 frames, %3 ms work, %4 ms drawing)").arg(ms, 0, 'f', 1).arg(frames).arg(workMs, 0, 'f', 1).arg(drawingMs, 0, 'f', 1);
    }
};

struct Pair {
    const char* what;
    double firstMs = -1;
    QList<double> laterMs;
    Use first;
    QList<Use> laterUses;

    double later() const {
        QList<double> sorted = laterMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? -1 : sorted.at(sorted.size() / 2);
    }
};

qsizetype basketChanges = 0;

bool alone(const QString& page) { return KioskRig::stack() == QStringList{page}; }

// The first setup of the kiosk whose folders this process's environment names, its secure
// records under the keyring service given; 0 once the attract screen shows.
int firstSetupInThisProcess(const QString& keyring) {
    KioskRig kiosk(KioskRig::Folders::Inherited);
    GVariables::install<SecureStorage>(std::make_unique<SecureStorage>(keyring));
    const bool done = (E2eWorld::onRealScreen() ? kiosk.openOnItsScreen() : kiosk.open(1080, 1920)) && kiosk.firstSetup() &&
                      kiosk.waitUntilSettled();
    if (!done) {
        qCritical("the first setup did not end on the attract screen: %s", kiosk.why());
        return 1;
    }
    // What the setup still writes after the attract screen shows.
    KioskRig::wait(2000);
    return 0;
}

}  // namespace

class TapsBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstAndLaterTaps() {
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
        E2eWorld w(E2eWorld::Terminals::Demo);
        KioskRig& k = w.kiosk;
        // The setup's process files the secure records where this one reads them.
        const QString keyring = QStringLiteral("%1 taps %2").arg(SecureStorage::defaultService()).arg(QCoreApplication::applicationPid());
        GVariables::install<SecureStorage>(std::make_unique<SecureStorage>(keyring));
        QProcess setup;
        setup.setProcessChannelMode(QProcess::ForwardedChannels);
        setup.start(QCoreApplication::applicationFilePath(), {QLatin1String(kFirstSetupOption), keyring});
        QVERIFY2(setup.waitForStarted(), qPrintable(setup.errorString()));
        // The doubles in this process answer it meanwhile.
        QVERIFY2(KioskRig::settle([&setup] { return setup.state() == QProcess::NotRunning; }, 300000), "the first setup did not end");
        QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
        QCOMPARE(setup.exitCode(), 0);

        // The start of the configured kiosk, and what its attract screen does before the first
        // customer: the warm-up, then the main screen made ahead and drawn beside the window.
        QVERIFY2(w.start(), k.why());
        QVERIFY2(k.waitForPage(QStringLiteral("HomeAdsView"), 30000) && k.waitUntilSettled(), k.why());
        QVERIFY2(k.waitUntil([] { return GVariables::navigator().prepared().has_value(); }, QStringLiteral("the main screen made ahead"), 30000),
                 k.why());
        KioskRig::wait(2000);

        BasketProvider& basket = GVariables::basketProvider();
        connect(&basket, &BasketProvider::changed, &w.context, [] { ++basketChanges; });
        TapClock clock(k);
        // Each outcome counts once every picture on the screen is there to be drawn.
        const auto drawn = [&k](std::function<bool()> outcome) {
            return [&k, outcome = std::move(outcome)] { return outcome() && !k.pictureLoadingOnScreen(); };
        };
        const auto confirmedAdd = [&k, &drawn] {
            return drawn([&k, before = basketChanges] { return basketChanges > before && k.item(QStringLiteral("addedToBasket")) != nullptr; });
        };
        const auto showing = [&k, &drawn](const QString& prefix, const QString& label, const QString& text) {
            return drawn([&k, prefix, label, text] { return k.itemShowing(prefix, label, text) != nullptr; });
        };
        const auto onTop = [&drawn](const QString& page) {
            return drawn([page] { return KioskRig::topPage() == page; });
        };
        // The tap, timed; false (k.why()) where it could not be made or drew nothing in time.
        Use last;
        const auto timed = [&clock, &last](std::function<bool()> shown, const std::function<bool()>& tap, double& ms) {
            clock.expect(std::move(shown));
            if (!tap()) return false;
            ms = clock.waitMs();
            last = Use{ms, clock.frames(), clock.interfaceWorkMs(), clock.drawingWorkMs()};
            return ms >= 0;
        };
        double ms = -1;
        const auto use = [&ms, &last](Pair& pair, bool first) {
            if (first) {
                pair.firstMs = ms;
                pair.first = last;
            } else {
                pair.laterMs << ms;
                pair.laterUses << last;
            }
        };
#define STEP(done) QVERIFY2(done, k.why())
#define TIMED(shown, tap) QVERIFY2(timed(shown, [&] { return tap; }, ms), qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(#tap), QString::fromUtf8(k.why()))))

        Pair category{"a category"}, quickAdd{"quick add"}, detail{"the detail dialog opening"}, add{"Add in the detail dialog"},
            basketSheet{"the basket with 30 lines"}, pay{"Pay to the progress dialog"};

        // The first customer (paying by card at the demo's terminal): every tap is a first use, then later ones.
        STEP(k.startOrder(QStringLiteral("Take Away"), E2eWorld::ingenico()));
        w.shortenScreenWaits();
        const QString sides = QStringLiteral("Sides"), drinks = QStringLiteral("Drinks"), rings = QStringLiteral("Onion Rings");
        for (int n = 0; n <= kLaterUses; ++n) {
            if (n > 0) STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.chooseCategory(drinks) && k.waitUntilSettled());
            TIMED(showing(QStringLiteral("productTile"), QStringLiteral("productName"), rings), k.chooseCategory(sides));
            use(category, n == 0);
        }
        for (int n = 0; n <= kLaterUses; ++n) {
            STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
            TIMED(confirmedAdd(), k.tapProduct(rings));
            use(quickAdd, n == 0);
        }

        // A Classic Burger as a meal, cooked medium, with bacon and mayonnaise, each time.
        STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.chooseCategory(QStringLiteral("Burgers")) && k.waitUntilSettled());
        for (int n = 0; n <= kLaterUses; ++n) {
            TIMED(onTop(QStringLiteral("ProductDetailDialog")), k.tapProduct(QStringLiteral("Classic Burger")));
            use(detail, n == 0);
            STEP(k.waitFor(QStringLiteral("productDetailDialog")) && k.waitUntilSettled());
            w.shortenScreenWaits();
            STEP(k.tapShowing(QStringLiteral("portionTile"), QStringLiteral("portionName"), QStringLiteral("Meal")) && k.chooseTag(0, 0) &&
                 k.chooseTag(1, 1) && k.chooseTag(2, 1));
            TIMED(confirmedAdd(), k.tap(QStringLiteral("productDetailAdd")));
            use(add, n == 0);
            STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
        }

        // Thirty lines: the onion rings as lines of their own, picture included.
        const ProductModel ringsLine = basket.basket().constFirst();
        QList<ProductModel> extra;
        for (qint64 n = basket.count(); n < kBasketLines; ++n) {
            ProductModel line = ringsLine;
            line.id = 900000 + n;
            line.displayName = QStringLiteral("%1 %2").arg(ringsLine.displayName.value_or(QString())).arg(n);
            extra << line;
            basket.addItemToBasket(line);
        }
        QCOMPARE(basket.count(), kBasketLines);
        for (int n = 0; n <= kLaterUses; ++n) {
            STEP(k.waitForPage(QStringLiteral("MainScreen")) && k.waitUntilSettled());
            TIMED(onTop(QStringLiteral("BasketSheet")), k.tap(QStringLiteral("basketButton")));
            use(basketSheet, n == 0);
            STEP(k.waitFor(QStringLiteral("basketSheet")) && k.waitUntilSettled());
            STEP(k.tap(QStringLiteral("basketSheet"), QStringLiteral("backButton")) && k.waitForPage(QStringLiteral("MainScreen")));
        }
        // What is paid is what the point of sale knows.
        for (const ProductModel& line : extra) basket.deleteItem(line);

        // Pay for this customer's order, and for the next ones'.
        for (int n = 0; n <= kLaterUses; ++n) {
            if (n > 0) {
                STEP(k.startOrder(QStringLiteral("Take Away"), E2eWorld::ingenico()));
                w.shortenScreenWaits();
                STEP(k.chooseCategory(sides) && k.tapProduct(rings) &&
                     k.waitUntil([&basket] { return basket.count() == 1; }, QStringLiteral("the onion rings in the basket")));
            }
            STEP(k.openBasket() && k.waitUntilSettled());
            TIMED(onTop(QStringLiteral("PaymentProgressDialog")), k.tap(QStringLiteral("payButton")));
            use(pay, n == 0);
            STEP(k.waitUntil([] { return alone(QStringLiteral("HomeAdsView")) || KioskRig::topPage() == QLatin1String("MessageDialog"); },
                             QStringLiteral("the end of the sale"), 60000));
            QVERIFY2(alone(QStringLiteral("HomeAdsView")), "the card sale did not end on the attract screen");
            QCOMPARE(w.closedOrders().size(), 1);
            w.nextCustomer();
        }
#undef TIMED
#undef STEP

        qInfo("tap to the first frame that shows its outcome with its pictures, first use after a start / the median of %d later uses:",
              kLaterUses);
        for (const Pair& pair : {category, detail, add, quickAdd, basketSheet, pay}) {
            QStringList each;
            for (const Use& later : pair.laterUses) each << later.described();
            qInfo("  %-28s %7.1f / %7.1f ms = %.2fx (goal: at most %.1fx); first use %s, later uses %s", pair.what, pair.firstMs,
                  pair.later(), pair.firstMs / pair.later(), kGoal, qPrintable(pair.first.described()),
                  qPrintable(each.join(QStringLiteral(", "))));
        }
        if (qEnvironmentVariableIsSet(kOneRunVariable)) {
            for (const Pair& pair : {category, detail, add, quickAdd, basketSheet, pay})
                std::printf("%s %s\t%.4f\t%.1f\t%.1f\n", kRatioLine, pair.what, pair.firstMs / pair.later(), pair.firstMs, pair.later());
            std::fflush(stdout);
        }
    }
};

namespace {

// The runs, each in a fresh process of this program; then each tap's ratios over them.
int severalRuns(int runs) {
    struct Ratios {
        QList<double> ratios, firstMs, laterMs;
    };
    std::map<QString, Ratios> byTap;
    QStringList order;
    const QRegularExpression line(QStringLiteral("^%1 (.+)\t([0-9.eE+-]+)\t([0-9.eE+-]+)\t([0-9.eE+-]+)$").arg(QLatin1String(kRatioLine)));
    for (int run = 1; run <= runs; ++run) {
        qInfo("== run %d of %d, a fresh process", run, runs);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kOneRunVariable), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        if (!process.waitForStarted()) {
            qCritical("run %d did not start: %s", run, qPrintable(process.errorString()));
            return 1;
        }
        QByteArray pending;
        const auto take = [&](bool all) {
            pending += process.readAllStandardOutput();
            for (qsizetype end = pending.indexOf('\n'); end >= 0 || (all && !pending.isEmpty()); end = pending.indexOf('\n')) {
                const QString text = QString::fromUtf8(end >= 0 ? pending.left(end) : pending);
                pending.remove(0, end >= 0 ? end + 1 : pending.size());
                const QRegularExpressionMatch match = line.match(text);
                if (!match.hasMatch()) {
                    std::printf("%s\n", qPrintable(text));
                    continue;
                }
                const QString what = match.captured(1);
                if (!order.contains(what)) order << what;
                Ratios& into = byTap[what];
                into.ratios << match.captured(2).toDouble();
                into.firstMs << match.captured(3).toDouble();
                into.laterMs << match.captured(4).toDouble();
            }
            std::fflush(stdout);
        };
        // A run takes minutes: its lines are shown as they come.
        while (!process.waitForFinished(200)) {
            if (process.state() == QProcess::NotRunning) break;
            take(false);
        }
        take(true);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qCritical("run %d failed (exit code %d)", run, process.exitCode());
            return 1;
        }
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        const qsizetype n = values.size();
        return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    qInfo("tap to the first frame that shows its outcome with its pictures, first use / later uses, over %d fresh processes:", runs);
    for (const QString& what : std::as_const(order)) {
        const Ratios& r = byTap[what];
        QStringList each;
        for (double ratio : r.ratios) each << QString::number(ratio, 'f', 2) + u'x';
        qInfo("  %-28s median %.2fx, from %.2fx to %.2fx (%s); first use median %.1f ms, later uses median %.1f ms (goal: at most %.1fx)",
              qPrintable(what), median(r.ratios), *std::min_element(r.ratios.cbegin(), r.ratios.cend()),
              *std::max_element(r.ratios.cbegin(), r.ratios.cend()), qPrintable(each.join(u' ')), median(r.firstMs), median(r.laterMs),
              kGoal);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kFirstSetupOption) == 0) return firstSetupInThisProcess(QString::fromLocal8Bit(argv[2]));
    if (!qEnvironmentVariableIsSet(kOneRunVariable)) {
        bool ok = false;
        const int runs = qEnvironmentVariableIntValue("KIOSK_BENCH_TAPS_RUNS", &ok);
        return severalRuns(ok && runs > 0 ? runs : kDefaultRuns);
    }
    // The first setup, the start and some twenty orders take longer than QtTest's watchdog allows.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    TapsBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_taps.moc"
