/*
 * Tests the smoke run, in which a watcher on the root window reports 0 once the first page is
 * drawn and 1 when that does not happen. A rig loads the root QML, gives the window to the watcher
 * and catches the exit code in an optional. The window cases then open a page through the shared
 * navigator, show the window and wait for the code or for the watcher's signals. The switch cases
 * need no window: they pass arguments and an environment variable to the parser and compare the
 * request it returns.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "VisibleItems.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "app/StartupSmoke.h"
#include "models/Ads.h"
#include "ui/KioskScreens.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The real root window, not shown yet, and a smoke check watching it that records how it ends.
struct SmokeRig {
    // Members are destroyed in reverse order, so the watcher goes before the engine that owns the
    // window, and the world outlives them both.
    TestWorld world;
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    StartupSmoke smoke;
    // Empty for as long as the run goes on, which lets a case tell "not ended yet" from an exit
    // code of 0.
    std::optional<int> ended;

    // A bound the case lets run out is short; one a drawn page must come within only ends a hang.
    explicit SmokeRig(int holdMs = 0, int boundMs = TestWait::boundMs) {
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        // Null when the QML gave no root object or one that is not a window; each case checks this
        // before it goes on.
        window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        // The limits and the handler are set before watching starts, so the watcher has this
        // case's values from the outset.
        smoke.boundMs = boundMs;
        smoke.holdMs = holdMs;
        smoke.finish = [this](int code) { ended = code; };
        if (window) smoke.watch(window, &GVariables::navigator());
    }
};

}  // namespace

// The check-only run drives the real root window offscreen.
class StartupSmokeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void endsOnceTheFirstPageIsDrawn_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("code");
        QTest::newRow("splash page") << QStringLiteral("pages/SplashScreen.qml") << true << 0;
        QTest::newRow("a page that cannot be built") << QStringLiteral("pages/NoSuchPage.qml") << true << 1;
        // The page itself is fine here; the run has to fail because nothing is ever drawn in a
        // hidden window.
        QTest::newRow("a window never shown") << QStringLiteral("pages/SplashScreen.qml") << false << 1;
    }
    void endsOnceTheFirstPageIsDrawn() {
        QFETCH(QString, page);
        QFETCH(bool, shown);
        QFETCH(int, code);
        // Rows that expect 1 get 1500 ms, well within the five seconds that QTRY_VERIFY waits by
        // default.
        SmokeRig rig(0, code == 0 ? TestWait::boundMs : 1500);
        QVERIFY(rig.window);
        RouteSpec first;
        first.source = KioskScreens::qml(page);
        GVariables::navigator().open(first);
        if (shown) rig.window->show();

        // Waits for any result and compares afterwards, so a wrong code fails at once with both
        // values instead of running into a timeout.
        QTRY_VERIFY(rig.ended.has_value());
        QCOMPARE(*rig.ended, code);
        // A page counts as shown exactly when the run succeeded, so the failing rows must get null
        // here.
        QCOMPARE(rig.smoke.shownTopPage() != nullptr, code == 0);
        if (code == 0) QCOMPARE(rig.smoke.shownTopPage()->objectName(), QStringLiteral("splashScreen"));
    }

    void holdsTheRunAfterThePageIsDrawn() {
        // Asks for a hold of 300 ms and later accepts 250 or more: a timer that fires at 290 ms
        // passes, while a run that ends as soon as the page is drawn measures about 0 and fails.
        SmokeRig rig(300);
        QVERIFY(rig.window);
        bool drawn = false;
        std::optional<int> endedWhenDrawn;
        QElapsedTimer sinceDrawn;
        qint64 heldMs = -1;
        connect(&rig.smoke, &StartupSmoke::firstPageDrawn, this, [&] {
            drawn = true;
            // Copies the result at the moment of the signal; looking at it after the polling below
            // could already find the run ended.
            endedWhenDrawn = rig.ended;
            sinceDrawn.start();
        });
        // Replaces the handler the rig installed, so it must record the code as well as the time.
        // If the run ends before a page is drawn, the timer was never started and -1 fails the
        // check on the held time.
        rig.smoke.finish = [&](int code) {
            rig.ended = code;
            heldMs = sinceDrawn.isValid() ? sinceDrawn.elapsed() : -1;
        };
        GVariables::navigator().open(KioskScreens::splashScreen());
        rig.window->show();

        QTRY_VERIFY(drawn);
        QVERIFY(!endedWhenDrawn);
        QTRY_COMPARE(rig.ended, std::optional<int>(0));
        // A busy machine only ends it later; a coarse timer may fire a little early.
        QVERIFY2(heldMs >= 250, qPrintable(QString::number(heldMs)));
    }

    // The second line comes with the first frame that shows the attract screen's advertisement
    // (or the placeholder where the file cannot be shown); a page that does not say when its
    // pictures are drawn never gets it.
    void saysWhenTheAttractScreensPicturesAreDrawn_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("attractScreen");
        QTest::newRow("an advertisement") << QStringLiteral("advert.png") << true;
        QTest::newRow("an advertisement file that is missing") << QStringLiteral("missing.png") << true;
        QTest::newRow("no advertisement") << QString() << true;
        QTest::newRow("the splash page") << QString() << false;
    }
    void saysWhenTheAttractScreensPicturesAreDrawn() {
        QFETCH(QString, picture);
        QFETCH(bool, attractScreen);
        QTemporaryDir folder;
        QImage advert(90, 160, QImage::Format_RGB32);
        advert.fill(Qt::darkCyan);
        // The file is written for every row, so "missing.png" names a file that does not exist in
        // a folder that does.
        QVERIFY(advert.save(folder.filePath(QStringLiteral("advert.png"))));
        QList<Ads> ads;
        // An empty name leaves the list empty, which gives the attract screen without
        // advertisements.
        if (!picture.isEmpty()) {
            Ads ad;
            ad.id = 1;
            ad.savedPath = folder.filePath(picture);
            ads << ad;
        }
        SmokeRig rig(TestWait::boundMs);  // the run is held while the pictures come
        QVERIFY(rig.window);
        bool pageDrawn = false, picturesDrawn = false;
        int pictureStatus = -1;
        connect(&rig.smoke, &StartupSmoke::firstPageDrawn, this, [&] { pageDrawn = true; });
        // The status is read inside the handler to catch the picture as it is when the signal
        // comes. It stays -1 if no visible picture item is found.
        connect(&rig.smoke, &StartupSmoke::picturesDrawn, this, [&] {
            picturesDrawn = true;
            if (QQuickItem* page = rig.smoke.shownTopPageWithPictures())
                if (QQuickItem* shown = findVisible(page, QStringLiteral("adPicture"))) pictureStatus = shown->property("status").toInt();
        });
        GVariables::navigator().open(attractScreen ? KioskScreens::homeAdsView(ads) : KioskScreens::splashScreen());
        rig.window->show();

        QTRY_VERIFY(pageDrawn);
        // A signal that must not come cannot be polled for, so this branch waits a fixed time and
        // then checks that nothing arrived.
        if (!attractScreen) {
            QTest::qWait(300);  // a page without pictures never reports them drawn
            QVERIFY(!picturesDrawn);
            QVERIFY(!rig.smoke.shownTopPageWithPictures());
            return;
        }
        QTRY_VERIFY(picturesDrawn);
        if (picture == QLatin1String("advert.png")) QCOMPARE(pictureStatus, 1);  // Image.Ready
        // The pictures have to be reported during the hold, while the run is still open.
        QVERIFY(!rig.ended);
    }

    void readsItsSwitches_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("enabled");
        // This column is not compared in rows that expect an error, so the 0 or -5 given there has
        // no effect.
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("error");
        const QString app = QStringLiteral("kiosk");
        QTest::newRow("none") << QStringList{app} << QByteArray() << false << 0 << false;
        QTest::newRow("option") << QStringList{app, QStringLiteral("--smoke")} << QByteArray() << true << 0 << false;
        QTest::newRow("environment") << QStringList{app} << QByteArray("1") << true << 0 << false;
        QTest::newRow("environment not 1") << QStringList{app} << QByteArray("yes") << false << 0 << false;
        QTest::newRow("hold, separate value")
            << QStringList{app, QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms"), QStringLiteral("1000")} << QByteArray() << true
            << 1000 << false;
        // Here the hold comes before the switch that enables the run, so the order of the two must
        // not matter.
        QTest::newRow("hold, joined value") << QStringList{app, QStringLiteral("--smoke-hold-ms=250"), QStringLiteral("--smoke")}
                                            << QByteArray() << true << 250 << false;
        QTest::newRow("hold without a number") << QStringList{app, QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms=soon")}
                                               << QByteArray() << true << 0 << true;
        QTest::newRow("hold without a value") << QStringList{app, QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms")}
                                              << QByteArray() << true << 0 << true;
        // The run is not enabled in this row, yet the bad hold must still be reported as an error.
        QTest::newRow("negative hold") << QStringList{app, QStringLiteral("--smoke-hold-ms=-5")} << QByteArray() << false << -5 << true;
        QTest::newRow("other arguments left alone") << QStringList{app, QStringLiteral("--other"), QStringLiteral("smoke")}
                                                    << QByteArray() << false << 0 << false;
    }
    void readsItsSwitches() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, environment);
        QFETCH(bool, enabled);
        QFETCH(int, holdMs);
        QFETCH(bool, error);
        // A null array means the variable is not set at all, which differs from being set to a
        // value such as "yes" that does not enable the run.
        if (environment.isNull()) qunsetenv("KIOSK_SMOKE");
        else qputenv("KIOSK_SMOKE", environment);
        const StartupSmoke::Request request = StartupSmoke::requested(arguments);
        // Cleared before the comparisons, because a failing one returns from the function and
        // would leave the variable set for the next row.
        qunsetenv("KIOSK_SMOKE");
        QCOMPARE(request.enabled, enabled);
        if (!error) QCOMPARE(request.holdMs, holdMs);
        QCOMPARE(!request.error.isEmpty(), error);
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(StartupSmokeTest)
#include "tst_startupsmoke.moc"
