/*
 * Fills a test world with portions, languages, payment types, settings and basket lines, then
 * opens the sheet and three dialogs on one navigator and takes a picture after each opening.
 * Nearly everything is shared through GVariables, so the order counts: the world is set up first,
 * the state and basket are filled next, and the window must be ready before a page opens. Finally
 * the navigator is emptied and every opened task must have finished. The whole sequence runs once
 * per orientation.
 */
#include "BasketLines.h"
#include "CustomerLanguageRows.h"
#include "InMemorySecureStorage.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "ScreenshotWindow.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/DeviceInfoModel.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "util/WaitForTask.h"

#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

// Uses one text for both the name and the displayed name, read as UTF-8.
PaymentTypes paymentType(const char* name, PaymentTypeEnum kind) {
    PaymentTypes t;
    t.name = QString::fromUtf8(name);
    t.displayName = QString::fromUtf8(name);
    t.paymentKind = kind;
    return t;
}

}  // namespace

// The basket sheet over a page and the language, payment-type and delivery-type dialogs
// over it, with sample lines, languages and payment types, through the screenshot helper's
// folder (KIOSK_SCREENSHOTS): basket, language-dialog, payment-type-dialog and
// delivery-type-dialog, each portrait and landscape.
class BasketScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the rows, since type registration must precede the first QML page.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        ScreenshotWindow::prepare();
    }

    void basketAndItsDialogs_data() {
        ScreenshotWindow::addOrientations();
    }
    void basketAndItsDialogs() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        TestWorld world;
        world.withLog().withSecureStorage().withDatabase();
        // Points into the world, so it is valid only while the world lives.
        InMemorySecureStorage* secure = &world.secure();
        Database& d = *waitForTask(GVariables::dbHelper().getDatabase());
        // The portion ids 11 and 21 and the product ids 1 and 2 recur in the first two basket
        // lines below; the third line has no portion and needs no row.
        d.insert(d.portionsTable(), PortionsTableData{.id = 11, .displayName = QStringLiteral("Large"), .productId = 1});
        d.insert(d.portionsTable(), PortionsTableData{.id = 21, .displayName = QStringLiteral("0.5 l"), .productId = 2});
        // The fourth language has a null in place of a code and empty texts, unlike the three
        // complete ones.
        storeCustomerLanguages({{1, "en", "Dine In", "Take Away"}, {2, "tr", "Restoranda", "Paket"},
                                {3, "de", "Hier essen", "Mitnehmen"}, {4, nullptr, "", ""}});
        DeviceInfoModel device;
        device.paymentTypes = QList<PaymentTypes>{paymentType("Cash", PaymentTypeEnum::cash), paymentType("Card", PaymentTypeEnum::dojo),
                                                  paymentType("Contactless", PaymentTypeEnum::ingenico)};
        waitForTask(secure->setDeviceInfoModel(device));

        SettingsModel settings;
        settings.generalSettings.currency = QStringLiteral("€");
        settings.generalSettings.currencyPosition = 1;
        settings.generalSettings.showVat = true;
        settings.generalSettings.vatStatus = false;
        SettingProvider& state = GVariables::settingProvider();
        state.setSettingsModel(settings);
        // Index 1 is Card, the middle of the three types, so the selection is neither the first
        // nor the last entry.
        state.setPaymentType(device.paymentTypes->at(1));
        state.orientationNotifyDelayMs = 0;
        // Derived from the window size so that state and picture agree: 1920 by 1080 would give
        // landscape, while a square would count as portrait.
        state.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        const QString images = QStringLiteral(KIOSK_TEST_FIXTURES "/../../../assets/images/");
        BasketProvider& basket = GVariables::basketProvider();
        using BasketLines::chosenTag;
        using BasketLines::line;
        // The three lines differ on purpose: one with a portion, tags and a picture, one with a
        // portion only, and one with neither.
        basket.addItemToBasket(line(1, 11, 10.0, 2, "Classic Burger",
                                    {chosenTag(101, "Barbecue sauce", 0.5, 1), chosenTag(102, "Bacon", 1.5, 2)},
                                    images + QStringLiteral("logo.jpg")));
        basket.addItemToBasket(line(2, 21, 2.5, 3, "Cola"));
        basket.addItemToBasket(line(3, std::nullopt, 1.8, 1, "Chocolate Cookie"));

        ScreenshotWindow shots(width, height, orientation);
        // Stops the row here if the window cannot be used, before any page or dialog is opened.
        QVERIFY(shots.ready());

        NavigationService& nav = GVariables::navigator();
        DialogService& dialogs = GVariables::dialogService();
        nav.open(KioskScreens::splashScreen());
        // Keeps the tasks of the open dialogs, so that their completion can be checked at the end.
        std::vector<QCoro::Task<void>> open;
        // Not waited for: the sheet has to stay open while the dialogs are put over it.
        open.push_back(dialogs.showBasket());
        // Each dialog over the sheet, which stays.
        const auto shoot = [&](const QString& name, int settleMs) { shots.shoot(name, settleMs, 2); };
        shoot(QStringLiteral("basket"), 500);
        open.push_back(dialogs.showChangeLanguage());
        shoot(QStringLiteral("language-dialog"), 300);
        open.push_back(dialogs.showChangePaymentType());
        shoot(QStringLiteral("payment-type-dialog"), 300);
        open.push_back(dialogs.showChangeDeliveryType());
        shoot(QStringLiteral("delivery-type-dialog"), 300);
        while (nav.depth() > 0) nav.pop();
        // Popping everything must complete each show call; a dialog whose closing does not finish
        // its task fails here.
        for (const QCoro::Task<void>& task : open) QVERIFY(task.isReady());
    }

private:
    // Registration receives its address, so it is a member that lives through all rows rather than
    // a local of initTestCase.
    WindowsMain m_root;
};

KIOSK_TEST(BasketScreenshotTest)
#include "tst_basketscreenshots.moc"
