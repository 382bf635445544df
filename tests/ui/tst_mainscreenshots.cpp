#include "MainScreenRig.h"
#include "RegistryGuard.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "models/SettingsModel.h"
#include "state/BasketProvider.h"

#include <QDir>
#include <QImage>
#include <QTest>

// Pictures of the main screen for review, portrait 1080x1920 and landscape 1920x1080: the
// menu with saved pictures and a basket line, with placeholders only, and with the
// terminal-offline tag (which the landscape layout never shows). With KIOSK_SCREENSHOTS set
// to a folder it writes main-screen-<variant>-<orientation>.png there.
class MainScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        m_folder = qEnvironmentVariable("KIOSK_SCREENSHOTS");
        if (!m_folder.isEmpty()) QDir().mkpath(m_folder);
    }

    void mainScreen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("variant");
        for (const char* variant : {"pictures", "placeholders", "offline"}) {
            QTest::addRow("portrait %s", variant) << 1080 << 1920 << "portrait" << variant;
            QTest::addRow("landscape %s", variant) << 1920 << 1080 << "landscape" << variant;
        }
    }
    void mainScreen() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        QFETCH(QString, variant);
        RegistryGuard guard;
        MainScreenRig rig;
        QVERIFY(rig.window);
        rig.cache.standardMenu(variant == QLatin1String("pictures"));
        if (variant == QLatin1String("pictures")) {
            SettingsModel settings;
            KioskTheme theme;
            theme.backgroundColor = QStringLiteral("f6f1ea");
            theme.categoryTextColor = QStringLiteral("ffffff");
            theme.transparency = 60;
            theme.categoryRowCount = 3;
            settings.kioskThemeSettings.kioskTheme = theme;
            GVariables::settingProvider().setSettingsModel(settings);
            ProductModel line = MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"));
            line.quantity = 2;
            line.currentPortionId = 111;
            line.price = 8.5;
            GVariables::basketProvider().addItemToBasket(line);
        }
        if (variant == QLatin1String("offline")) GVariables::settingProvider().updateTerminalConnection(false);
        QVERIFY(rig.open(width, height));
        QTRY_VERIFY(rig.item(QStringLiteral("productTile0")));
        QTest::qWait(300);
        const QImage image = rig.window->grabWindow();
        QCOMPARE(image.size(), QSize(width, height));
        if (!m_folder.isEmpty())
            QVERIFY(image.save(QStringLiteral("%1/main-screen-%2-%3.png").arg(m_folder, variant, orientation)));
    }

private:
    WindowsMain m_root;
    QString m_folder;
};

KIOSK_TEST(MainScreenshotTest)
#include "tst_mainscreenshots.moc"
