/*
 * Walks through the start of an order in a screenshot window and saves a picture at each stop,
 * once for each orientation row. The fixture is first given a connection, a synchronisation and a
 * stored device with both sheets switched on, then the attract screen opens and the sheets and
 * error dialogs follow in the same run. Each stage builds on the screen the one before it left, so
 * changing the order of the steps changes what later pictures show.
 */
#include "../start/StartFixture.h"
#include "ScreenshotWindow.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/TerminalConnectionCheck.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// An advertisement picture of the screen's shape: a warm gradient with a headline.
QString advertisement(const QString& folder, const QString& name, QSize size, QColor from, QColor to, const QString& headline) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.setPen(Qt::NoPen);
    // Everything is measured from the picture's size, so both orientations keep the same layout.
    // For 1080 by 1920 the circle is 540 wide and starts at (270, 370), the letters are 120 pixels
    // high, and the headline is centred in a band from 1280 to 1760.
    const int side = qMin(size.width(), size.height()) / 2;
    painter.drawEllipse(QRect(size.width() / 2 - side / 2, size.height() / 3 - side / 2, side, side));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(qMin(size.width(), size.height()) / 9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 4), Qt::AlignCenter, headline);
    // Painting must be finished before the image is saved, because the painter would otherwise
    // stay active on it until the function returns.
    painter.end();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

}  // namespace

// The start of an order through the screenshot helper's folder (KIOSK_SCREENSHOTS), portrait and
// landscape: attract-screen (the carousel), order-type-sheet, payment-type-sheet (over it),
// work-period-error and message-server-error (both over the attract screen).
class StartScreenshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        // The address of a member is handed over, so the root object lives as long as the test
        // object and serves both orientations.
        KioskScreens::registerTypes(&m_root);
        ScreenshotWindow::prepare();
    }

    void orderStart_data() { ScreenshotWindow::addOrientations(); }
    void orderStart() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        DeviceInfoModel device;
        device.showDeliveryTypes = true;
        device.showPaymentTypes = true;
        // Both lists are dereferenced when the sheets are opened further down, so they have to be
        // set here.
        device.deliveryTypes = QList<DeliveryTypesModel>{StartFixture::orderType(QStringLiteral("Eat here"), QStringLiteral("Dine In")),
                                                         StartFixture::orderType(QStringLiteral("Take away"), QStringLiteral("Take Away"))};
        device.paymentTypes = QList<PaymentTypes>{StartFixture::paymentType(QStringLiteral("Card"), PaymentTypeEnum::ccv),
                                                  StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash)};
        f.storeDevice(device);
        const QSize size(width, height);
        QList<Ads> ads;
        for (const auto& [name, from, to, headline] : {std::tuple{"burger-week", QColor(0xc6, 0x4b, 0x1f), QColor(0xf2, 0xa6, 0x3b), "Burger Week"},
                                                        std::tuple{"fresh-salads", QColor(0x2e, 0x7d, 0x32), QColor(0xa5, 0xd6, 0x7a), "Fresh Salads"}}) {
            Ads ad;
            // The size is read before the append, which numbers the advertisements 1 and 2.
            ad.id = ads.size() + 1;
            // The pictures go into the fixture's own cache folder and have exactly the window's
            // size.
            ad.savedPath = advertisement(f.cache.folder.path(), QLatin1String(name), size, from, to, QLatin1String(headline));
            ads.append(ad);
        }

        ScreenshotWindow shots(width, height, orientation);
        QVERIFY(shots.ready());
        SettingProvider& settings = f.settings();
        // Set before the orientation, so that the change on the next line already runs with no
        // delay.
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(width > height ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        NavigationService& nav = f.navigator();
        nav.openAndRemoveOthers(KioskScreens::homeAdsView(ads));
        // Polls until the first slide is visible, since the page is not there the moment the call
        // to open it returns.
        QTRY_VERIFY(StartWindow::findVisible(shots.window()->contentItem(), QStringLiteral("adSlide0")));
        shots.shoot(QStringLiteral("attract-screen"), 500);

        DialogService& dialogs = GVariables::dialogService();
        // The task is kept but not awaited: waiting for the customer's answer here would hold up
        // the test, while the picture needs the sheet open.
        QCoro::Task<std::optional<bool>> orderSheet =
            dialogs.showBottomSheetSelectOrderType(*device.deliveryTypes, -1, *device.paymentTypes, true);
        shots.shoot(QStringLiteral("order-type-sheet"), 500, 2);
        // The order type sheet is requested again with the same arguments, so that the payment
        // sheet opened next has it underneath.
        QCoro::Task<std::optional<bool>> orderSheetBelow =
            dialogs.showBottomSheetSelectOrderType(*device.deliveryTypes, -1, *device.paymentTypes, true);
        QCoro::Task<std::optional<bool>> paymentSheet = dialogs.showBottomSheetSelectOrderPaymentType(QStringLiteral("Dine In"), *device.paymentTypes);
        shots.shoot(QStringLiteral("payment-type-sheet"), 500);

        // A tap on the attract screen while the point of sale's work period is closed.
        f.openWorkPeriod(QStringLiteral("2026-12-15 06:00"), QStringLiteral("2026-12-15 23:00"));
        QQuickItem* carousel = StartWindow::findVisible(shots.window()->contentItem(), QStringLiteral("adsCarousel"));
        QVERIFY(carousel);
        // The click goes to a point and not to an item, so the screen has to be drawn and at rest
        // before the middle of the window is sure to belong to the attract screen.
        QVERIFY(waitForDrawnFrame(shots.window()));
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(shots.window(), Qt::LeftButton, {}, QPoint(width / 2, height / 2));
        // The dialog comes some time after the click, hence the polling. The exact list also shows
        // that neither sheet is left on the stack.
        QTRY_COMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("MessageDialog")}));
        shots.shoot(QStringLiteral("work-period-error"), 400);

        // The message server stops answering.
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Error);
        // The fault is set first so that this check runs into it. Once the task is finished the
        // stack can be compared directly, without polling, and it must still hold a single dialog.
        waitForTask(GVariables::terminalConnectionCheck().checkStatus());
        QCOMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("MessageDialog")}));
        shots.shoot(QStringLiteral("message-server-error"), 400);
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(StartScreenshotTest)
#include "tst_startscreenshots.moc"
