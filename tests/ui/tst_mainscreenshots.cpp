/*
 * Builds the main screen from prepared data and takes a picture of it for each variant and
 * orientation. Every picture gets a world and menu cache of its own, filled before the window
 * exists, so that the screen finds its data when it opens. The orientation is set next, then the
 * route is opened, and the picture waits until the first product tile can be seen.
 */
#include "MainScreenRig.h"
#include "MenuCacheFixture.h"
#include "TestWorld.h"
#include "ScreenshotWindow.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "models/SettingsModel.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QTest>
#include <vector>

// The main screen through the screenshot helper's folder (KIOSK_SCREENSHOTS), portrait and
// landscape: main-screen-pictures (saved pictures, a theme and a basket line),
// main-screen-placeholders, main-screen-offline (the terminal-offline tag, which the landscape
// layout never shows) and main-screen-basket (the basket sheet with the ordering pages' bars).
class MainScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The types must be registered before a window loads QML that uses them. They are given the
    // address of m_root, a member, so it lives through all the rows.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        ScreenshotWindow::prepare();
    }

    void mainScreen_data() { ScreenshotWindow::addOrientations(); }
    void mainScreen() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        for (const char* variant : {"pictures", "placeholders", "offline", "basket"}) {
            TestWorld world;
            world.withLog();
            MenuCacheFixture cache{world};
            // True for three of the four variants, so the offline and basket pictures also have
            // the theme and the basket line.
            const bool pictures = QLatin1String(variant) != QLatin1String("placeholders");
            cache.standardMenu(pictures);
            if (pictures) {
                SettingsModel settings;
                KioskTheme theme;
                theme.backgroundColor = QStringLiteral("f6f1ea");
                theme.transparency = 60;
                settings.kioskThemeSettings.kioskTheme = theme;
                GVariables::settingProvider().setSettingsModel(settings);
                ProductModel line = MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"));
                line.quantity = 2;
                line.currentPortionId = 111;
                line.price = 8.5;
                GVariables::basketProvider().addItemToBasket(line);
            }
            if (QLatin1String(variant) == QLatin1String("offline")) GVariables::settingProvider().updateTerminalConnection(false);

            ScreenshotWindow shots(width, height, orientation);
            QVERIFY(shots.ready());
            SettingProvider& settings = GVariables::settingProvider();
            // Set to 0 before the orientation changes, so the layout need not wait out the usual
            // delay.
            settings.orientationNotifyDelayMs = 0;
            settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
            GVariables::navigator().openAndRemoveOthers(KioskScreens::mainScreen());
            // Opening the route does not mean that its page is drawn yet; a visible tile shows
            // that the menu has reached the screen.
            QTRY_VERIFY(MainScreenRig::findVisible(shots.window()->contentItem(), QStringLiteral("productTile0")));
            // Stays empty except for the basket variant.
            std::vector<QCoro::Task<void>> open;
            if (QLatin1String(variant) == QLatin1String("basket")) open.push_back(GVariables::dialogService().showBasket());
            shots.shoot(QStringLiteral("main-screen-") + QLatin1String(variant), 400);
            for (const auto& task : open) QVERIFY(task.isReady());
        }
    }

private:
    // One root view shared by all pictures, while the worlds come and go around it.
    WindowsMain m_root;
};

KIOSK_TEST(MainScreenshotTest)
#include "tst_mainscreenshots.moc"
