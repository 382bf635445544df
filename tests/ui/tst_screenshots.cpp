#include "../state/FakePrinterDiscovery.h"
#include "InMemorySecureStorage.h"
#include "TestWorld.h"
#include "core/SPService.h"
#include "ScreenshotWindow.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/DeviceInfoModel.h"
#include "ui/AppBarLogoModel.h"
#include "ui/DialogService.h"
#include "state/GetToast.h"
#include "ui/KioskScreens.h"
#include "models/ProductModel.h"
#include "ui/PinScreen.h"
#include "ui/ProductDetailDialogModel.h"
#include "ui/SettingsViewModel.h"
#include "util/WaitForTask.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// The product of the product-detail pictures: two portions, a required radio group of
// tiles and a group of picture cards.
ProductModel detailFixture() {
    // The path is built from the fixtures folder known at compile time, so the pictures are found
    // whatever folder the test is started from.
    const QString assets = QStringLiteral(KIOSK_TEST_FIXTURES "/../../../assets/images/");
    // Gives every tag a picture, also in groups that do not show pictures; the group's own
    // tagPictures flag makes that difference. It captures assets by reference and so is usable
    // only inside this function.
    const auto tag = [&](qint64 id, qint64 groupId, const char* name, double price, qint64 maxQuantity) {
        Tags t;
        t.id = id;
        t.tagGroupId = groupId;
        t.displayName = QString::fromUtf8(name);
        t.price = price;
        t.maxQuantity = maxQuantity;
        t.displayPicture = assets + QStringLiteral("red-background-image.png");
        t.count = 0;
        return t;
    };
    // Wraps a group in the link object that a product holds. The id is stored twice, in the group
    // and in its link, and the two must agree.
    const auto group = [](qint64 id, const char* name, qint64 min, qint64 max, bool pictures, QList<Tags> tags) {
        TagGroup g;
        g.id = id;
        g.displayName = QString::fromUtf8(name);
        g.min = min;
        g.max = max;
        g.tagPictures = pictures;
        g.tags = std::move(tags);
        OrderTagModel link;
        link.tagGroupId = id;
        link.tagGroup = std::move(g);
        return link;
    };
    const auto portion = [](qint64 id, const char* name, double price) {
        PortionModel p;
        p.id = id;
        p.displayName = QString::fromUtf8(name);
        p.price = price;
        return p;
    };
    ProductModel p;
    p.id = 1;
    p.displayName = QStringLiteral("Classic Burger");
    p.desc = QStringLiteral("<p>Beef patty, cheddar, pickles and our |#|house|#| sauce.#{}</p>");
    p.savedPath = assets + QStringLiteral("logo.jpg");
    p.allergens = {QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("2")};
    // Two portions have a price; the third has 0.0.
    p.portions = {portion(11, "Normal", 8.5), portion(12, "Large", 10.0), portion(13, "Kids", 0.0)};
    // The limits differ on purpose: Sauce needs exactly one choice (1, 1), Extras allows none to
    // three, and Drink has 0 for both. The tags' own last numbers limit a single tag, as 2 does
    // for Bacon. The case below picks its tags by their place in these lists, so a change of order
    // changes the picture.
    p.orderTags = {group(10, "Sauce", 1, 1, false,
                         {tag(101, 10, "Ketchup", 0, 1), tag(102, 10, "Mayonnaise", 0, 1), tag(103, 10, "Barbecue", 0.5, 1)}),
                   group(20, "Extras", 0, 3, true,
                         {tag(201, 20, "Bacon", 1.5, 2), tag(202, 20, "Cheese", 1.0, 1), tag(203, 20, "Egg", 1.2, 3)}),
                   group(30, "Drink", 0, 0, false, {tag(301, 30, "Cola", 2.0, 4), tag(302, 30, "Water", 1.5, 4)})};
    return p;
}

}  // namespace

// The screenshot helper: renders every dialog and the common controls offscreen with
// sample data, portrait 1080x1920 and landscape 1920x1080. With KIOSK_SCREENSHOTS set to
// a folder it writes <name>-<orientation>.png there (scripts/screenshots); without it
// every picture is still rendered and checked for content.
class ScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Registration comes before any window, because the QML loaded there needs these types. m_root
    // is passed by address and must outlive every row.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        ScreenshotWindow::prepare();
    }

    void everyDialogAndControl_data() {
        ScreenshotWindow::addOrientations();
    }

    void everyDialogAndControl() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        TestWorld world;
        // The settings screen reads preferences, secure records and the local settings: all stay here.
        world.withScratchFolders().withSecureStorage().withDatabase();
        // Points into the world, which owns the storage, and is valid for this case only. It is
        // used further down to plant a device record.
        InMemorySecureStorage* secure = &world.secure();
        // Preferences must be loaded before the first screen reads them.
        waitForTask(GVariables::spService().init());
        ScreenshotWindow shots(width, height, orientation);
        QVERIFY(shots.ready());
        QQuickWindow* window = shots.window();

        NavigationService& nav = GVariables::navigator();
        DialogService& dialogs = GVariables::dialogService();
        // Collects the tasks of the dialogs, so they live until the end of the case and can be
        // looked at together.
        std::vector<QCoro::Task<void>> open;
        // Makes a route to a QML file in the test's fixtures folder, for pages that exist for
        // these pictures alone.
        const auto fixture = [](const char* name) {
            RouteSpec routeSpec;
            routeSpec.source = QUrl::fromLocalFile(QStringLiteral(KIOSK_TEST_FIXTURES "/qml/") + QLatin1String(name));
            return routeSpec;
        };
        const auto shoot = [&](const QString& name, int settleMs) { shots.shoot(name, settleMs); };
        nav.open(fixture("ControlsGallery.qml"));
        shoot(QStringLiteral("controls"), 400);
        nav.open(fixture("OrderTypeFixture.qml"));
        shoot(QStringLiteral("order-type-selector"), 300);

        // Dialogs open over a page of controls, as they would over a screen.
        nav.openAndRemoveOthers(KioskScreens::splashScreen());
        // Milliseconds that an ordinary dialog gets before its picture. Steps that need longer
        // pass their own number.
        const int settle = 350;

        open.push_back(dialogs.showConfirmationDialog(QStringLiteral("Are you sure you want to close this window?"), [] {}));
        shoot(QStringLiteral("confirmation"), settle);
        open.push_back(dialogs.showErrorDialog(QStringLiteral("Printer: Can not connect to the printer at 192.168.1.40")));
        shoot(QStringLiteral("error"), settle);
        open.push_back(dialogs.showErrorDialog(QStringLiteral("The message server does not answer."),
                                               {.enableActions = false, .removeColon = true, .title = QStringLiteral("Message Server connection error")}));
        shoot(QStringLiteral("error-without-actions"), settle);
        open.push_back(dialogs.showSomethinWrong());
        shoot(QStringLiteral("something-went-wrong"), settle);
        open.push_back(dialogs.showNormalDialog());
        shoot(QStringLiteral("up-to-date"), settle);
        open.push_back(dialogs.showSaveSuccesDialog());
        shoot(QStringLiteral("save-success"), settle);
        // Reports a fixed 5.5 inches in place of the real screen, so the picture does not depend
        // on the machine the test runs on.
        dialogs.screenDiagonalInches = [] { return 5.5; };
        dialogs.showOnlySupportTabletDialog();
        shoot(QStringLiteral("tablet-size"), settle);

        // One minute against the 1600 ms of settling, so the dialog's own time does not run out
        // before the picture is taken.
        dialogs.orderDoneMs = 60000;
        open.push_back(dialogs.showOrderDoneDialog());
        shoot(QStringLiteral("order-done"), 1600);
        dialogs.orderDoneDialog();
        shoot(QStringLiteral("added-to-basket"), 1000);
        // The delete action is an empty coroutine: the dialog needs one to be given, but no basket
        // line is touched.
        open.push_back(dialogs.showDeleteProductDialog([]() -> QCoro::Task<void> { co_return; }, false));
        shoot(QStringLiteral("delete-line"), settle);
        // Chosen before the dialog opens, so that it is drawn with a channel already selected.
        GVariables::paymentProvider().selectSms(true);
        open.push_back(dialogs.showReceiptSendDialog());
        shoot(QStringLiteral("receipt-channel"), settle);
        open.push_back(dialogs.afterPaymentDialog());
        shoot(QStringLiteral("waiting-for-the-kitchen"), 900);
        open.push_back(dialogs.showFullScreenLoadingDialog());
        shoot(QStringLiteral("full-screen-loading"), settle);
        open.push_back(dialogs.showCcvConnectionError(QStringLiteral("Can not connected to CCV: Connection refused")));
        shoot(QStringLiteral("ccv-connection-error"), settle);
        open.push_back(dialogs.showMinValueRequirementDialog(
            {{QStringLiteral("Sauces"), 1}, {QStringLiteral("Drinks"), 2}, {QStringLiteral("***"), 1}}));
        shoot(QStringLiteral("min-requirement"), settle);
        open.push_back(dialogs.showMaxValueRequirementDialog({{QStringLiteral("Extra toppings"), 3}}));
        shoot(QStringLiteral("max-requirement"), settle);
        // The dialog's form follows the settings state's orientation, as the root view reports it.
        SettingProvider& shape = GVariables::settingProvider();
        // Without a delay the new orientation is known by the time the product dialog is opened.
        // The dialogs above were opened before this change.
        shape.orientationNotifyDelayMs = 0;
        shape.setOrientation(width > height ? SettingProvider::Orientation::Landscape
                                            : SettingProvider::Orientation::Portrait);
        open.push_back(dialogs.getProductDetail(detailFixture()));
        // The dialog's model is taken from the properties of the route just opened. If it is
        // missing or of another type, the choices are skipped and the picture shows the dialog as
        // it opened.
        if (auto* detail = qobject_cast<ProductDetailDialogModel*>(
                nav.top()->properties().value(QStringLiteral("detail")).value<QObject*>())) {
            // The arguments are places in the lists and not ids: group 0, tag 1 is Mayonnaise,
            // which meets the one required choice. Bacon, group 1, tag 0, is then added twice,
            // which is its own limit of 2 and within the group's limit of 3. Cola, group 2, tag 0,
            // gets a count of 2.
            detail->setTagTicked(0, 1, true);
            detail->tagPlus(1, 0);
            detail->tagPlus(1, 0);
            detail->chooseTagCount(2, 0, 2);
            detail->increaseQuantity();
        }
        shoot(QStringLiteral("product-detail"), 600);

        open.push_back(dialogs.showPinScreenDialog());
        // The pad is found in the same way as the product model above. Three keys are pressed
        // through the model and not through the window.
        if (auto* pad = qobject_cast<PinScreen*>(nav.top()->properties().value(QStringLiteral("pad")).value<QObject*>()))
            for (const char* key : {"4", "0", "2"}) pad->press(QLatin1String(key));
        shoot(QStringLiteral("staff-pin"), settle);

        SettingProvider& state = GVariables::settingProvider();
        // All of the progress state is written before the dialog opens, so its first frame has
        // values to show. The received amount is a number, while the total is passed as text.
        state.changeUpdateHintText(QStringLiteral("Downloading the product pictures"));
        state.setCurrentDownload(9);
        state.setMediaDownloading();
        state.writeReceivedValue(37);
        state.setDownloadTotalMediaLength(QStringLiteral("120"));
        open.push_back(dialogs.showLoadingDialogWithHint());
        shoot(QStringLiteral("synchronisation"), 800);

        open.push_back(dialogs.showSecondsRemaningDialog());
        shoot(QStringLiteral("session-ending"), 3200);

        // A card sale under way, then one that failed.
        std::vector<QCoro::Task<std::optional<bool>>> payments;
        PaymentProvider& payment = GVariables::paymentProvider();
        TransactionStatus processing;
        processing.status = TransactionStatus::Processing;
        // The status and text are in the provider before the dialog opens; the dialog call itself
        // gets only a callback.
        payment.setTransactionStatus(processing);
        payment.changeInProgressText(QStringLiteral("Please present your card"));
        payments.push_back(dialogs.getPaymentProgressDialog([] {}));
        shoot(QStringLiteral("payment-progress"), settle);
        TransactionStatus declined;
        declined.status = TransactionStatus::Failed;
        declined.message = QStringLiteral("DECLINED");
        // Raised before the failed status is set, so whatever reacts to that status already finds
        // the long time. A minute is far more than the 350 ms of settling.
        dialogs.paymentFailedCloseMs = 60000;
        payment.setTransactionStatus(declined);
        payments.push_back(dialogs.getPaymentProgressDialog([] {}));
        shoot(QStringLiteral("payment-failed"), settle);
        for (const auto& task : payments) QVERIFY(task.isReady());

        // The settings screen: a first setup, then opened from the PIN pad with a USB printer.
        const auto settingsPage = [&](bool closable, bool firstSetup) -> SettingsViewModel* {
            nav.open(KioskScreens::settingsScreen(closable, firstSetup));
            SettingsViewModel* found = nullptr;
            // Polls while events are processed, since the page is created some time after its
            // route is opened.
            const bool shown = QTest::qWaitFor([&] {
                // The page drawn last is the one just opened.
                std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
                    // Goes through the whole item tree and lets a later match replace an earlier
                    // one.
                    if (item->objectName() == QLatin1String("settingsScreen"))
                        if (auto* model = item->findChild<SettingsViewModel*>(QStringLiteral("settingsViewModel"))) found = model;
                    for (QQuickItem* child : item->childItems()) visit(child);
                };
                // Cleared on every poll, because a page found last time may have been destroyed
                // since.
                found = nullptr;
                visit(window->contentItem());
                // Comparing routes rejects the model of an older settings page that is still in
                // the tree while the new one is being made.
                return found != nullptr && found->route() == nav.top();
            });
            // After a failed wait, found may still point to an older page's model, so null is
            // returned in its place.
            return shown ? found : nullptr;
        };
        // The version is application-wide, so the test's own value is kept here and put back after
        // the settings pictures. Meanwhile the kiosk's version is set.
        const QString testVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
        QVERIFY(settingsPage(false, true));
        shoot(QStringLiteral("settings-first-setup"), 500);

        DeviceInfoModel usbDevice;
        usbDevice.printerType = QStringLiteral("usb");
        usbDevice.printReceipt = true;
        // Stored as JSON text before the next settings page opens, so that page can load a USB
        // printer with receipts turned on.
        secure->records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(usbDevice.toJson()));
        // Shared with the settings state: that side searches through it, while this case keeps its
        // own pointer to report printers by hand.
        auto bus = std::make_shared<FakePrinterDiscovery>();
        SettingProvider& printing = GVariables::settingProvider();
        printing.setPrinterDiscovery(bus);
        // A short scan, since the case waits for it to end.
        printing.printerScanDurationMs = 50;
        SettingsViewModel* form = settingsPage(true, false);
        QVERIFY(form);
        // Fills in the demo values first. The texts below are set afterwards and so replace them
        // where both write the same field.
        form->setDemoInfo();
        form->messageServerAddress()->setText(QStringLiteral("192.168.1.20"));
        form->password()->setText(QStringLiteral("demo-password"));
        form->licenseEmail()->setText(QStringLiteral("owner@example.test"));
        form->serialNo()->setText(QStringLiteral("3d1219c7c4c5404a"));
        // The scan is started before the printers are reported, as they would be found during a
        // real one.
        form->scanPrinters();
        bus->report({QStringLiteral("TM-T20II"), QStringLiteral("04b8"), QStringLiteral("0e15"), QStringLiteral("1-4")});
        bus->report({QStringLiteral("TM-T88VI"), QStringLiteral("04b8"), QStringLiteral("0202"), QStringLiteral("1-5")});
        // Wait for the scan to end before choosing, so that the list no longer changes under the
        // chosen place.
        QTRY_VERIFY(!printing.printerScanning());
        // Places count from 0, so this is the second of the two printers reported.
        form->choosePrinter(1);
        shoot(QStringLiteral("settings-with-printer"), 500);

        Database& localCache = *waitForTask(GVariables::dbHelper().getDatabase());
        // The row goes in before the page below is opened, so that its model can find it. The form
        // is then fetched anew, because the update dialog must get the model of the page on top.
        localCache.insert(localCache.settingsTable(), SettingsTableData{.id = 1, .masterUserId = 42});
        form = settingsPage(true, false);
        QVERIFY(form);
        open.push_back(dialogs.showUpdateDbType(form));
        // The dialog may open only after other work has finished, so the case waits until it is
        // the top route; a picture taken earlier could show the settings page alone.
        QTRY_VERIFY(nav.top()->source().toString().endsWith(QLatin1String("UpdateTypeDialog.qml")));
        shoot(QStringLiteral("update-type"), settle);
        QCoreApplication::setApplicationVersion(testVersion);

        GVariables::toasts().showConnectionErrorToast(QStringLiteral("reconnecting"));
        shoot(QStringLiteral("connection-toast"), 400);

        for (const QCoro::Task<void>& task : open) QVERIFY(task.isReady());
    }

private:
    // Shared by both orientations, since the types are registered once with its address.
    WindowsMain m_root;
};

KIOSK_TEST(ScreenshotTest)
#include "tst_screenshots.moc"
