#include "RegistryGuard.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "app/RootView.h"
#include "ui/AppBarLogoModel.h"
#include "ui/DialogService.h"
#include "ui/GetToast.h"
#include "ui/KioskScreens.h"
#include "ui/PinScreen.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"

#include <QDir>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <vector>

// The screenshot helper: renders every dialog and the common controls offscreen with
// sample data, portrait 1080x1920 and landscape 1920x1080. With KIOSK_SCREENSHOTS set to
// a folder it writes <name>-<orientation>.png there (scripts/screenshots); without it
// every picture is still rendered and checked for content.
class ScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        // No banner in the local cache: the bar shows the placeholder.
        AppBarLogoModel::bannerPaths = []() -> QCoro::Task<QStringList> { co_return QStringList{}; };
        m_folder = qEnvironmentVariable("KIOSK_SCREENSHOTS");
        if (!m_folder.isEmpty()) QDir().mkpath(m_folder);
    }

    void everyDialogAndControl_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("portrait") << 1080 << 1920 << QStringLiteral("portrait");
        QTest::newRow("landscape") << 1920 << 1080 << QStringLiteral("landscape");
    }

    void everyDialogAndControl() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        RegistryGuard guard;
        QQmlApplicationEngine engine;
        engine.load(QUrl(QStringLiteral("qrc:/src/ui/qml/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->resize(width, height);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        NavigationService& nav = GVariables::navigator();
        DialogService& dialogs = GVariables::dialogService();
        std::vector<QCoro::Task<void>> open;
        const auto fixture = [](const char* name) {
            RouteSpec routeSpec;
            routeSpec.source = QUrl::fromLocalFile(QStringLiteral(KIOSK_TEST_FIXTURES "/qml/") + QLatin1String(name));
            return routeSpec;
        };
        const auto shoot = [&](const QString& name, int settleMs) {
            QTest::qWait(settleMs);
            const QImage image = window->grabWindow();
            QVERIFY2(!image.isNull(), qPrintable(name));
            QCOMPARE(image.size(), QSize(width, height));
            if (!m_folder.isEmpty())
                QVERIFY(image.save(m_folder + QLatin1Char('/') + name + QLatin1Char('-') + orientation + QStringLiteral(".png")));
            while (nav.depth() > 1) nav.pop();
        };
        nav.open(fixture("ControlsGallery.qml"));
        shoot(QStringLiteral("controls"), 400);
        nav.open(fixture("OrderTypeFixture.qml"));
        shoot(QStringLiteral("order-type-selector"), 300);

        // Dialogs open over a page of controls, as they would over a screen.
        nav.openAndRemoveOthers(KioskScreens::splashScreen());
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
        dialogs.screenDiagonalInches = [] { return 5.5; };
        dialogs.showOnlySupportTabletDialog();
        shoot(QStringLiteral("tablet-size"), settle);

        dialogs.orderDoneMs = 60000;
        open.push_back(dialogs.showOrderDoneDialog());
        shoot(QStringLiteral("order-done"), 1600);
        dialogs.orderDoneDialog();
        shoot(QStringLiteral("added-to-basket"), 1000);
        open.push_back(dialogs.showDeleteProductDialog(QStringLiteral("7"), nullptr, false));
        shoot(QStringLiteral("delete-line"), settle);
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

        open.push_back(dialogs.showPinScreenDialog());
        if (auto* pad = qobject_cast<PinScreen*>(nav.top()->properties().value(QStringLiteral("pad")).value<QObject*>()))
            for (const char* key : {"4", "0", "2"}) pad->press(QLatin1String(key));
        shoot(QStringLiteral("staff-pin"), settle);

        SettingProvider& state = GVariables::settingProvider();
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
        payment.setTransactionStatus(processing);
        payment.changeInProgressText(QStringLiteral("Please present your card"));
        payments.push_back(dialogs.getPaymentProgressDialog([] {}));
        shoot(QStringLiteral("payment-progress"), settle);
        TransactionStatus declined;
        declined.status = TransactionStatus::Failed;
        declined.message = QStringLiteral("DECLINED");
        dialogs.paymentFailedCloseMs = 60000;
        payment.setTransactionStatus(declined);
        payments.push_back(dialogs.getPaymentProgressDialog([] {}));
        shoot(QStringLiteral("payment-failed"), settle);
        for (const auto& task : payments) QVERIFY(task.isReady());

        GVariables::toasts().showConnectionErrorToast(QStringLiteral("reconnecting"));
        shoot(QStringLiteral("connection-toast"), 400);

        for (const QCoro::Task<void>& task : open) QVERIFY(task.isReady());
    }

private:
    WindowsMain m_root;
    QString m_folder;
};

KIOSK_TEST(ScreenshotTest)
#include "tst_screenshots.moc"
