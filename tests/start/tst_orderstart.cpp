/*
 * Taps the attract screen in a real window and follows the order start to its end, checking what
 * the customer sees and what the settings, the log and the two doubles have recorded. A test sets
 * up a StartFixture, puts a device record in the store, opens the attract screen, taps it and
 * waits for the route stack to reach the expected screens. The connection is saved and
 * synchronised before the record is stored or spoilt, and the record has to be in place before the
 * tap. The waits matter because the order start runs on after the tap returns, so later plain
 * comparisons lean on the wait before them.
 */
#include "StartFixture.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "core/Detached.h"
#include "ui/KioskScreens.h"

namespace {

// Turns a table number into an optional flag: -1 gives no value, 0 gives false and 1 gives true. A
// missing flag and a false one must stay apart, since the payment-type sheet is expected to show
// for the first and not for the second.
std::optional<bool> flag(int value) { return value < 0 ? std::nullopt : std::optional<bool>(value == 1); }

// A device record offering two order types ("Eat here", "To go") and two payment types (cash,
// then the simulator's CCV terminal), the sheets shown as asked (-1: missing from the record).
DeviceInfoModel deviceRecord(const StartFixture& f, int showDeliveryTypes, int showPaymentTypes, const QString& defaultPayment) {
    DeviceInfoModel device;
    device.id = 7;
    device.showDeliveryTypes = flag(showDeliveryTypes);
    device.showPaymentTypes = flag(showPaymentTypes);
    device.deliveryTypes = QList<DeliveryTypesModel>{StartFixture::orderType(QStringLiteral("Eat here"), QStringLiteral("Dine In")),
                                                     StartFixture::orderType(QStringLiteral("To go"), QStringLiteral("Take Away"))};
    // Matches the second string of the "To go" type above, not its first. It is also what the
    // cases expect in the settings once the default has been taken.
    device.defaultDeliveryType = QStringLiteral("Take Away");
    // The order matters to the tests that tap tiles: tile 0 is expected to choose cash and tile 1
    // CCV.
    device.paymentTypes = QList<PaymentTypes>{StartFixture::paymentType(QStringLiteral("Cash"), PaymentTypeEnum::cash), f.ccvType()};
    // Stored as a bare name and not checked against the list above, so a case can name a type that
    // is not offered, such as "Voucher".
    device.defaultPaymentType = defaultPayment;
    return device;
}

// Tells the sheets apart by the objectName among the top route's properties, because on the stack
// both appear as OrderStartSheet. With no route, or none carrying that property, the result is
// empty, so it can be polled while screens change.
QString sheetName() {
    RouteHandle* top = StartFixture::top();
    return top ? top->properties().value(QStringLiteral("objectName")).toString() : QString();
}

}  // namespace

// A tap on the attract screen, through the real root window offscreen: the work-period
// question at the message-server double, then the sheets or the device record's defaults, then
// the main screen (for a CCV payment type after the terminal simulator's status answer).
class OrderStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the first test, so the types are registered before a
    // StartWindow is built. m_root is a member and therefore outlives the individual tests.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void aTapStartsAnOrder_data() {
        QTest::addColumn<bool>("record");             // a device record is stored
        QTest::addColumn<int>("showDeliveryTypes");   // -1: missing
        QTest::addColumn<int>("showPaymentTypes");    // -1: missing
        QTest::addColumn<QString>("defaultPayment");  // the name of the record's default payment type
        QTest::addColumn<QString>("workPeriod");      // open, closed, none listed, failing
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("sheet");           // the sheet on top, if one is
        QTest::addColumn<QString>("paymentType");     // the chosen payment type's name; empty: none
        // "Take Away" means the record's default was taken. "Dine In" is expected where the start
        // stopped or is still waiting before that point, so it shows the default was not written
        // too early.
        QTest::addColumn<QString>("deliveryType");
        QTest::addColumn<bool>("held");               // inAdOrHome once the order start ended
        QTest::addColumn<bool>("endOfDayLogged");

        const QStringList main{QStringLiteral("MainScreen")};
        const QStringList withSheet{QStringLiteral("HomeAdsView"), QStringLiteral("OrderStartSheet")};
        const QString dineIn = QStringLiteral("Dine In");
        const QString takeAway = QStringLiteral("Take Away");
        QTest::newRow("both sheets off, cash default") << true << 0 << 0 << QStringLiteral("Cash") << QStringLiteral("open") << main << QString()
                                                       << QStringLiteral("Cash") << takeAway << false << false;
        QTest::newRow("both sheets off, CCV default") << true << 0 << 0 << QStringLiteral("CCV") << QStringLiteral("open") << main << QString()
                                                      << QStringLiteral("CCV") << takeAway << false << false;
        // A default that matches no offered type does not stop the order: the main screen opens
        // with no payment type chosen.
        QTest::newRow("both sheets off, no type of that name") << true << 0 << 0 << QStringLiteral("Voucher") << QStringLiteral("open") << main
                                                               << QString() << QString() << takeAway << false << false;
        // The same missing flag counts differently for the two sheets. The order-type sheet is
        // skipped and its default taken, while the payment-type sheet is shown and no payment type
        // is set yet.
        QTest::newRow("payment-type sheet missing from the record") << true << -1 << -1 << QStringLiteral("Cash") << QStringLiteral("open")
                                                                    << withSheet << QStringLiteral("paymentTypeSheet") << QString()
                                                                    << takeAway << false << false;
        // The cash default must not be applied while the order-type sheet still waits: the payment
        // type stays empty until the customer has chosen.
        QTest::newRow("order-type sheet") << true << 1 << 0 << QStringLiteral("Cash") << QStringLiteral("open") << withSheet
                                          << QStringLiteral("orderTypeSheet") << QString() << dineIn << false << false;
        // The question about the work period comes before the defaults, so a closed one leaves
        // both types untouched, with the dialog over the attract screen and the countdown held
        // again.
        QTest::newRow("work period closed") << true << 0 << 0 << QStringLiteral("Cash") << QStringLiteral("closed")
                                            << QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("MessageDialog")} << QString()
                                            << QString() << dineIn << true << false;
        QTest::newRow("no work period listed") << true << 0 << 0 << QStringLiteral("Cash") << QStringLiteral("none") << main << QString()
                                               << QStringLiteral("Cash") << takeAway << false << false;
        // A failed answer is logged but does not turn the customer away: the order goes on to the
        // main screen with the defaults, as with an open period.
        QTest::newRow("the work-period helper fails") << true << 0 << 0 << QStringLiteral("Cash") << QStringLiteral("failing") << main
                                                      << QString() << QStringLiteral("Cash") << takeAway << false << true;
        // Without a record the attract screen simply stays and the hold returns. The sheet flags
        // and the default payment in this row go unused.
        QTest::newRow("no device record") << false << 0 << 0 << QStringLiteral("Cash") << QStringLiteral("open")
                                          << QStringList{QStringLiteral("HomeAdsView")} << QString() << QString() << dineIn << true << false;
    }
    void aTapStartsAnOrder() {
        QFETCH(bool, record);
        QFETCH(int, showDeliveryTypes);
        QFETCH(int, showPaymentTypes);
        QFETCH(QString, defaultPayment);
        QFETCH(QString, workPeriod);
        QFETCH(QStringList, stack);
        QFETCH(QString, sheet);
        QFETCH(QString, paymentType);
        QFETCH(QString, deliveryType);
        QFETCH(bool, held);
        QFETCH(bool, endOfDayLogged);

        StartFixture f;
        f.saveConnection();
        f.synchronise();
        if (record) {
            f.storeDevice(deviceRecord(f, showDeliveryTypes, showPaymentTypes, defaultPayment));
        } else {
            // Taken out explicitly, so the case has no record whatever the steps before it stored.
            f.secure->records.remove(QStringLiteral("deviceInfo"));
        }
        // The second time gives the period an end, which makes it closed. For "open" none of these
        // three lines applies and the fixture's own answer stands.
        if (workPeriod == QLatin1String("closed")) f.openWorkPeriod(QStringLiteral("2026-12-15 06:00"), QStringLiteral("2026-12-15 23:00"));
        // The reply is well formed and its list of periods is empty, which sets this case apart
        // from the failing helper below.
        if (workPeriod == QLatin1String("none")) f.server.workPeriods = MessageServerDouble::Json::array({{{"WorkPeriods", MessageServerDouble::Json::array()}}});
        if (workPeriod == QLatin1String("failing")) f.server.setFault(QStringLiteral("/api/helper"), MessageServerDouble::Fault::Error);

        // Declared after the fixture, so it is destroyed first, while the fixture's doubles and
        // settings still exist.
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("adsCarousel")));
        // Within the attract screen's first second: its own hold is not what the case sees.
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));

        QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/api/helper")).size(), 1);
        // Waits for the screens to arrive; the comparisons of settings and log that follow do not
        // wait themselves.
        QTRY_COMPARE(StartFixture::stack(), stack);
        if (!sheet.isEmpty()) QCOMPARE(sheetName(), sheet);
        if (stack.last() == QLatin1String("MessageDialog")) QCOMPARE(StartFixture::topText("message"), QStringLiteral("Check your Workperiod"));
        const std::optional<PaymentTypes>& chosen = f.settings().paymentType();
        // No chosen type and a chosen type without a name both compare as empty here.
        QCOMPARE(chosen ? chosen->name.value_or(QString()) : QString(), paymentType);
        QCOMPARE(f.settings().deliveryType(), deliveryType);
        // Exactly one status question to the terminal: a CCV order must ask, and must not ask
        // twice.
        if (paymentType == QLatin1String("CCV")) QCOMPARE(f.ccv.sim.requestCount(QStringLiteral("GetStatus")), 1);
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("End Of Day Error")).size(), endOfDayLogged ? 1 : 0);
        QVERIFY(f.log().eventsWithStage(QStringLiteral("Check Settings")).isEmpty());
        // Past the attract screen's second: the hold is the order start's.
        QTest::qWait(1200);
        // A sheet waiting over the attract screen expects false, although that screen is still on
        // the stack: its one-second hold must not take effect during an order start. The closed
        // period and the missing record expect true, because there the start has ended without an
        // order.
        QCOMPARE(f.settings().inAdOrHome(), held);
    }

    // However the main screen was reached, the idle countdown runs once it is open.
    void anOrderStartedThroughTheSheetsRunsTheCountdown_data() {
        QTest::addColumn<int>("showDeliveryTypes");
        QTest::addColumn<int>("showPaymentTypes");
        QTest::addColumn<QString>("defaultPayment");
        QTest::addColumn<QList<int>>("tiles");  // the tiles tapped, one per sheet shown
        QTest::addColumn<QString>("paymentType");
        QTest::newRow("both sheets, cash") << 1 << 1 << QStringLiteral("Cash") << QList<int>{0, 0} << QStringLiteral("Cash");
        // Tile 1 on both sheets picks "To go" and then CCV. The record's default is cash, so this
        // also shows that the customer's choice wins over the default.
        QTest::newRow("both sheets, CCV") << 1 << 1 << QStringLiteral("Cash") << QList<int>{1, 1} << QStringLiteral("CCV");
        QTest::newRow("order-type sheet, cash default") << 1 << 0 << QStringLiteral("Cash") << QList<int>{0} << QStringLiteral("Cash");
        // One tile for one sheet: the payment type comes from the record after the order type has
        // been tapped.
        QTest::newRow("order-type sheet, CCV default") << 1 << 0 << QStringLiteral("CCV") << QList<int>{1} << QStringLiteral("CCV");
        // The -1 leaves the payment flag out of the record, which still shows that sheet, so one
        // tile is needed.
        QTest::newRow("payment-type sheet, cash") << 0 << -1 << QStringLiteral("Cash") << QList<int>{0} << QStringLiteral("Cash");
        QTest::newRow("payment-type sheet, CCV") << 0 << 1 << QStringLiteral("Cash") << QList<int>{1} << QStringLiteral("CCV");
    }
    void anOrderStartedThroughTheSheetsRunsTheCountdown() {
        QFETCH(int, showDeliveryTypes);
        QFETCH(int, showPaymentTypes);
        QFETCH(QString, defaultPayment);
        QFETCH(QList<int>, tiles);
        QFETCH(QString, paymentType);
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        f.storeDevice(deviceRecord(f, showDeliveryTypes, showPaymentTypes, defaultPayment));

        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("adsCarousel")));
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));
        for (int tile : tiles) {
            // The sheet opens some time after the tap, so the name is polled before it is kept for
            // the lookups below.
            QTRY_VERIFY(sheetName().endsWith(QLatin1String("Sheet")));
            const QString sheet = sheetName();
            QTRY_VERIFY(w.item(sheet, QStringLiteral("modalTile%1").arg(tile)));
            QVERIFY(w.tap(w.item(sheet, QStringLiteral("modalTile%1").arg(tile))));
            // Waits until this sheet is no longer on top. Otherwise the next round could take the
            // same sheet for the following one and tap its tile twice.
            QTRY_VERIFY(sheetName() != sheet);
        }
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("MainScreen")});
        // Wrapped in an optional because the name is one too, and QCOMPARE wants both sides of the
        // same type.
        QCOMPARE(f.settings().paymentType()->name, std::optional(paymentType));
        // Past the attract screen's second: nothing holds the countdown.
        QTest::qWait(1200);
        QVERIFY(!f.settings().inAdOrHome());
    }

    void aSecondTapWhileTheOrderStartsStartsNothing() {
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        DeviceInfoModel device;
        device.showDeliveryTypes = true;
        device.deliveryTypes = QList<DeliveryTypesModel>{StartFixture::orderType(QStringLiteral("Eat here"), QStringLiteral("Dine In"))};
        f.storeDevice(device);
        // Slows the reading of the record, so that the second tap lands while the first order
        // start is still under way.
        f.secure->readDelayMs = 300;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("adsCarousel")));
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));
        QTRY_COMPARE(StartFixture::stack(), (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("OrderStartSheet")}));
        QTest::qWait(400);  // past the slow read: the second tap opened nothing
        // A second sheet would make three entries. The check is repeated after the wait because
        // the comparison above could pass before a late sheet opened.
        QCOMPARE(StartFixture::stack().size(), 2);
        // A single request shows that the second tap did not even get as far as the work-period
        // question.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/helper")).size(), 1);
    }

    void aFailureIsLoggedAndTheCustomerStays() {
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        // Valid JSON but a list where the record should be an object, so reading it fails. This
        // differs from a missing record, which ends the start without a "Check Settings" entry.
        f.secure->records.insert(QStringLiteral("deviceInfo"), QStringLiteral("[1, 2]"));
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("adsCarousel")));
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));
        QTRY_COMPARE(f.log().eventsWithStage(QStringLiteral("Check Settings")).size(), 1);
        QCOMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        // The failed start must give the hold back, since the customer is still at the attract
        // screen.
        QVERIFY(f.settings().inAdOrHome());
    }

    // The kiosk ends while a sheet of the order start waits for the customer: the order start
    // ends with it, and that is no failure to log.
    void theKioskEndingUnderTheSheetsIsNoFailure() {
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        f.storeDevice(deviceRecord(f, 1, 1, QStringLiteral("Cash")));
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("adsCarousel")));
        QVERIFY(w.tap(QStringLiteral("adsCarousel")));
        // The start has to be waiting at its first sheet before the routes end, or the case would
        // test a different moment.
        QTRY_COMPARE(sheetName(), QStringLiteral("orderTypeSheet"));
        f.navigator().endRoutes();
        // Waits for the detached work to finish, so that a failure logged on its way out would
        // already be in the log when it is counted.
        QTRY_COMPARE(detachedTasksRunning(), 0);
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Check Settings")).size(), 0);
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(OrderStartTest)
#include "tst_orderstart.moc"
