/*
 * Checks the choice of order type and payment type by opening the sheets through the dialog
 * service and touching them as a customer would. The tests that use a window open the attract
 * screen first, then start a show call and keep its task unawaited, because the task stays pending
 * while the sheet is up. Taps and pulls change the navigation stack, which is polled until it has
 * the expected pages. The settings are read after that, since they hold the outcome of a choice.
 * The helpers look at whatever page is on top, so a test has to wait for the right stack before it
 * asks for a tile.
 */
#include "SilentTcpListener.h"
#include "StartFixture.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"

#include <QTcpServer>

namespace {

// These are compared with the page names on the navigation stack, bottom first. Both sheets share
// one name, so a payment-type sheet over an order-type sheet reads as attract, sheet, sheet.
const QString attract = QStringLiteral("HomeAdsView");
const QString sheet = QStringLiteral("OrderStartSheet");
const QString mainScreen = QStringLiteral("MainScreen");

// The labels of the tiles of the sheet on top, in order.
QStringList tileLabels() {
    // Read from the page's properties and not from the drawn items, so the labels can be checked
    // right after the show call, before the sheet is rendered.
    QStringList labels;
    for (const QVariant& button : StartFixture::top()->properties().value(QStringLiteral("buttons")).toList())
        labels << button.toMap().value(QStringLiteral("text")).toString();
    return labels;
}

// The sheet's tile of that position, on the sheet on top.
QQuickItem* tile(const StartWindow& w, int index) {
    // The two sheets number their tiles alike, so the object name of the top page decides which
    // one is searched. The index counts from 0. The item may not exist until the sheet is drawn,
    // hence the polling before each tap.
    const QString name = StartFixture::top()->properties().value(QStringLiteral("objectName")).toString();
    return w.item(name, QStringLiteral("modalTile%1").arg(index));
}

}  // namespace

// The order-type and payment-type sheets over the attract screen, in the real root window
// offscreen: what they offer, how they stack, how they are dismissed and what a choice sets.
class OrderStartSheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void theSheetsStackAndAreDismissed() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        // The second type has an empty first text and a kind the sheet has no label for, which
        // brings up the fallback label checked below.
        const QList<DeliveryTypesModel> orderTypes{StartFixture::orderType(QStringLiteral("Eat here"), QStringLiteral("Dine In")),
                                                   StartFixture::orderType(QString(), QStringLiteral("Mystery"))};
        const QList<PaymentTypes> paymentTypes{StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash)};
        QCoro::Task<std::optional<bool>> orderSheet =
            GVariables::dialogService().showBottomSheetSelectOrderType(orderTypes, 0, paymentTypes, true);
        // Compared without polling: the sheet must already be on the stack when the show call
        // returns its task.
        QCOMPARE(StartFixture::stack(), (QStringList{attract, sheet}));
        QCOMPARE(tileLabels(), (QStringList{QStringLiteral("Eat here"), QStringLiteral("Unkown")}));
        QTRY_VERIFY(w.item(QStringLiteral("orderTypeSheet")));
        QCOMPARE(w.item(QStringLiteral("orderTypeSheet"), QStringLiteral("dialogTitle")), nullptr);

        // An order type opens the payment-type sheet over this one.
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        QTRY_COMPARE(StartFixture::stack(), (QStringList{attract, sheet, sheet}));
        QCOMPARE(tileLabels(), QStringList{QStringLiteral("Cash payment")});
        QTRY_VERIFY(w.item(QStringLiteral("paymentTypeSheet")));

        // A pull down dismisses it: the order-type sheet is back and nothing was set.
        QVERIFY(waitForSettledScreen());
        w.pullDown(QPointF(w.window->width() / 2, 150), w.window->height() / 2);
        QTRY_COMPARE(StartFixture::stack(), (QStringList{attract, sheet}));
        // Closing the upper sheet must not finish the task of the sheet below, which is still
        // waiting for a choice.
        QVERIFY(!orderSheet.isReady());
        QCOMPARE(f.settings().deliveryType(), QStringLiteral("Dine In"));
        QVERIFY(!f.settings().paymentType());

        // A short pull lets it fall back.
        QVERIFY(waitForSettledScreen());
        w.pullDown(QPointF(w.window->width() / 2, 150), 60);
        // A fixed wait, because polling would pass at once on a stack that is expected to stay the
        // same.
        QTest::qWait(100);  // it falls back instead of closing
        QCOMPARE(StartFixture::stack(), (QStringList{attract, sheet}));

        // The bottom bar's back arrow dismisses the order-type sheet too.
        QTRY_VERIFY(w.item(QStringLiteral("orderTypeSheet"), QStringLiteral("backButton")));
        QVERIFY(w.tap(w.item(QStringLiteral("orderTypeSheet"), QStringLiteral("backButton"))));
        QTRY_COMPARE(StartFixture::stack(), QStringList{attract});
        QTRY_VERIFY(orderSheet.isReady());
        // A dismissed sheet yields no value, which differs from yielding false. The task is moved
        // in because it cannot be copied.
        QCOMPARE(waitForTask(std::move(orderSheet)), std::nullopt);
    }

    void choosingThroughBothSheetsOpensTheMainScreen() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        const QList<PaymentTypes> paymentTypes{StartFixture::paymentType(QStringLiteral("Card"), PaymentTypeEnum::dojo),
                                               StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash)};
        // Cleared before the sheets open, so that the check at the end shows the flag is still, or
        // again, false on the main screen.
        f.settings().setInAdOrHome(false);
        QCoro::Task<std::optional<bool>> orderSheet = GVariables::dialogService().showBottomSheetSelectOrderType(
            {StartFixture::orderType(QStringLiteral("To go"), QStringLiteral("Take Away"))}, -1, paymentTypes, true);
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        // Without this wait the next lookup could still search the order-type sheet, which has one
        // tile and therefore no index 1.
        QTRY_COMPARE(StartFixture::stack(), (QStringList{attract, sheet, sheet}));
        QTRY_VERIFY(tile(w, 1));
        QVERIFY(w.tap(tile(w, 1)));
        QTRY_COMPARE(StartFixture::stack(), QStringList{mainScreen});
        QCOMPARE(f.settings().deliveryType(), QStringLiteral("Take Away"));
        QCOMPARE(f.settings().paymentType()->name, std::optional(QStringLiteral("Cash")));
        QVERIFY(!f.settings().inAdOrHome());
        // The order-type sheet was taken off the stack by the move to the main screen, not
        // dismissed, and its task must finish in that case too.
        QTRY_VERIFY(orderSheet.isReady());
    }

    void withoutThePaymentSheetOneTapTakesTheDefault_data() {
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QString>("paymentType");  // the chosen one's name; empty: none
        // The index points into the payment types of the test, CCV at 0 and cash at 1, so 1 gives
        // "Cash". With -1 nothing is picked, and as a new fixture has no earlier choice the
        // expected name is empty.
        QTest::newRow("the default cash type") << 1 << QStringLiteral("Cash");
        QTest::newRow("no default: the earlier choice stays") << -1 << QString();
    }
    void withoutThePaymentSheetOneTapTakesTheDefault() {
        QFETCH(int, defaultIndex);
        QFETCH(QString, paymentType);
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        const QList<PaymentTypes> paymentTypes{f.ccvType(), StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash)};
        // The last argument, false, leaves out the payment-type sheet, so a single tap leads to
        // the main screen.
        QCoro::Task<std::optional<bool>> orderSheet = GVariables::dialogService().showBottomSheetSelectOrderType(
            {StartFixture::orderType(QStringLiteral("Eat here"), QStringLiteral("Eat In"))}, defaultIndex, paymentTypes, false);
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        QTRY_COMPARE(StartFixture::stack(), QStringList{mainScreen});
        QCOMPARE(f.settings().deliveryType(), QStringLiteral("Eat In"));
        const std::optional<PaymentTypes>& chosen = f.settings().paymentType();
        QCOMPARE(chosen ? chosen->name.value_or(QString()) : QString(), paymentType);
        // CCV is in the list but not chosen, so its terminal must not be asked for its status.
        QCOMPARE(f.ccv.sim.requestCount(QStringLiteral("GetStatus")), 0);
    }

    void withoutPaymentTypesTheSheetOffersOnePaidLikeCash() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QCoro::Task<std::optional<bool>> paymentSheet =
            GVariables::dialogService().showBottomSheetSelectOrderPaymentType(QStringLiteral("Take Away"), {});
        QCOMPARE(tileLabels(), QStringList{QStringLiteral("Test (Hardcoded)")});
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        QTRY_COMPARE(StartFixture::stack(), QStringList{mainScreen});
        // The stored display name differs from the tile's label, and kind and name stay unset, so
        // code that reads this payment type has to cope with both being empty.
        QCOMPARE(f.settings().paymentType()->displayName, std::optional(QStringLiteral("Cash Hardcoded")));
        QVERIFY(!f.settings().paymentType()->paymentKind);
        QVERIFY(!f.settings().paymentType()->name);
        QCOMPARE(f.settings().deliveryType(), QStringLiteral("Take Away"));
    }

    void aReadyCcvTerminalOpensTheMainScreenFromTheSheet() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QCoro::Task<std::optional<bool>> paymentSheet =
            GVariables::dialogService().showBottomSheetSelectOrderPaymentType(QStringLiteral("Dine In"), {f.ccvType()});
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        QTRY_COMPARE(StartFixture::stack(), QStringList{mainScreen});
        // Choosing CCV asks the terminal for its status exactly once on the way to the main
        // screen.
        QCOMPARE(f.ccv.sim.requestCount(QStringLiteral("GetStatus")), 1);
        QCOMPARE(f.settings().paymentType()->name, std::optional(QStringLiteral("CCV")));
        QVERIFY(!f.settings().inAdOrHome());
        // Lets the simulated terminal come to rest while the fixture that owns it still exists.
        QTRY_VERIFY(f.ccv.settled());
    }

    void anUnreachableCcvTerminalLeavesTheSheetOpen() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        // A port where nothing listens.
        QTcpServer closed;
        // Listening without a port number makes the system pick a free one. It has to be read
        // before close(), after which serverPort() returns 0.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        PaymentTypes unreachable = f.ccvType();
        // Works on a copy of the custom data, so only the port changes and the other connection
        // values stay valid. The port is stored as text, not as a number.
        Json data = *unreachable.customData;
        data["TerminalPORT"] = QString::number(port).toStdString();
        unreachable.customData = data;
        const QList<PaymentTypes> paymentTypes{unreachable, StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash)};
        // Starts from false, so the true seen beside the error dialog was set after this point.
        f.settings().setInAdOrHome(false);
        QCoro::Task<std::optional<bool>> paymentSheet =
            GVariables::dialogService().showBottomSheetSelectOrderPaymentType(QStringLiteral("Dine In"), paymentTypes);
        QTRY_VERIFY(tile(w, 0));
        QVERIFY(w.tap(tile(w, 0)));
        QTRY_COMPARE(StartFixture::stack(), (QStringList{attract, sheet, QStringLiteral("MessageDialog")}));
        QVERIFY(StartFixture::topText("message").startsWith(QLatin1String("Can not connected to CCV")));
        QVERIFY(f.settings().inAdOrHome());

        // Try again closes the error; the sheet is still there, and cash opens the main screen
        // with the idle countdown running.
        QTRY_VERIFY(w.item(QStringLiteral("tryAgainButton")));
        QVERIFY(w.tap(QStringLiteral("tryAgainButton")));
        QTRY_COMPARE(StartFixture::stack(), (QStringList{attract, sheet}));
        QTRY_VERIFY(tile(w, 1));
        QVERIFY(w.tap(tile(w, 1)));
        QTRY_COMPARE(StartFixture::stack(), QStringList{mainScreen});
        QVERIFY(!f.settings().inAdOrHome());
    }

    void theSheetTakesTheThemesBackground() {
        StartFixture f;
        SettingsModel settings;
        KioskTheme theme;
        // The colour is given as hex digits without a leading #: f6f1ea must come out as red 0xf6,
        // green 0xf1, blue 0xea.
        theme.backgroundColor = QStringLiteral("f6f1ea");
        settings.kioskThemeSettings.kioskTheme = theme;
        f.settings().setSettingsModel(settings);
        QCoro::Task<std::optional<bool>> first = GVariables::dialogService().showBottomSheetSelectOrderPaymentType(std::nullopt, {});
        QCOMPARE(StartFixture::top()->properties().value(QStringLiteral("backgroundColor")).value<QColor>(), QColor(0xf6, 0xf1, 0xea));
        f.settings().setSettingsModel(std::nullopt);
        // Opened over the first sheet, which is still there, so top() now reads the new one.
        // Without settings there is no theme, and the background falls back to the grey 0xeeeeee.
        QCoro::Task<std::optional<bool>> second = GVariables::dialogService().showBottomSheetSelectOrderPaymentType(std::nullopt, {});
        QCOMPARE(StartFixture::top()->properties().value(QStringLiteral("backgroundColor")).value<QColor>(), QColor(0xee, 0xee, 0xee));
    }

private:
    // Its address is handed over once in initTestCase(), so it is a member and outlives every test
    // function.
    WindowsMain m_root;
};

KIOSK_TEST(OrderStartSheetsTest)
#include "tst_orderstartsheets.moc"
