#include "KioskRig.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "app/RootView.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "ui/ScreenMetrics.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

// The kiosk's window as the start-up opens it. Without a window manager nothing honours the
// full-screen request, so the window is made at its screen's size; and a window that starts
// at its final size is never resized, so its first build says the orientation.
class KioskShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWindowStartsAtItsScreensSize() {
        REQUIRE_PRIVATE_KEYRING();
        KioskRig kiosk;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QVERIFY2(kiosk.openOnItsScreen(), kiosk.why());
        QCOMPARE(kiosk.window()->size(), screen);
        QCOMPARE(GVariables::settingProvider().isLandscape(), screen.width() > screen.height());
        QCOMPARE(QSizeF(ScreenMetrics::instance().width(), ScreenMetrics::instance().height()), QSizeF(screen));
        // The start-up runs to its end (the first setup) before the kiosk goes.
        QVERIFY2(kiosk.waitForPage(QStringLiteral("SettingsScreen")), kiosk.why());
    }

    void theFirstBuildSaysTheOrientation_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << 1080 << 1920 << false;
        QTest::newRow("landscape") << 1920 << 1080 << true;
    }
    void theFirstBuildSaysTheOrientation() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, landscape);
        TestWorld registry;
        WindowsMain root;
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&root);
        SettingProvider& settings = GVariables::settingProvider();
        // The opposite, as a run on another screen would have left it.
        settings.setOrientation(landscape ? SettingProvider::Orientation::Portrait : SettingProvider::Orientation::Landscape);

        QQmlApplicationEngine engine;
        engine.setInitialProperties({{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        QCOMPARE(settings.isLandscape(), landscape);
        QCOMPARE(ScreenMetrics::instance().width(), double(width));
    }
};

KIOSK_TEST(KioskShellTest)
#include "tst_kioskshell.moc"
