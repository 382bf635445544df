/*
 * Pins down the objects that hold the application's state: their starting values, and for each
 * setter how often the one signal changed() is emitted and what holds afterwards. The plain
 * setters are checked as tables run by runTable(), which gives each row a new holder. Behaviour
 * that needs several steps, such as holds on the countdown, the delayed orientation signal and the
 * restoring of a transaction, has cases of its own. The exact number of signals matters because
 * bindings on these objects are evaluated again at each one.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "platform/PlatformProfile.h"
#include "state/MenuNavigationProvier.h"
#include "state/PaymentProvider.h"
#include "state/ScreenProvider.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <limits>

namespace {

// One row of a setter table: what to do, how many notifications it gives, what must hold after.
template <typename Holder>
struct SetterCase {
    // Shown in the failure message, since the rows of a table share one test function.
    const char* name;
    // May call several setters; the notifications are counted over the whole of it.
    std::function<void(Holder&)> act;
    int notifications;
    std::function<bool(const Holder&)> holds;  // empty: nothing more to check
};

// Runs each row on a holder of its own, so no row depends on the ones before it. The spy is
// attached before the action. A failed check leaves this function and so skips the rows that
// follow.
template <typename Holder>
void runTable(const QList<SetterCase<Holder>>& table) {
    for (const SetterCase<Holder>& row : table) {
        Holder holder;
        QSignalSpy spy(&holder, &Holder::changed);
        row.act(holder);
        QVERIFY2(spy.count() == row.notifications,
                 qPrintable(QStringLiteral("%1: %2 notifications, expected %3")
                                .arg(QLatin1String(row.name)).arg(spy.count()).arg(row.notifications)));
        // The condition is optional: calling an empty std::function would throw, so it is tested
        // first.
        QVERIFY2(!row.holds || row.holds(holder), row.name);
    }
}

// Two calls with the same name give equal devices, which lets a row compare the stored printer
// with a new one.
UsbPrinterDevice printer(const QString& name) {
    return {name, QStringLiteral("1208"), QStringLiteral("514"), QStringLiteral("/dev/bus/usb/001/004")};
}

}  // namespace

class HoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The values a QML page sees before settings are loaded. Connection to the terminal and
    // logging start as on, the optional records as absent.
    void settingsStartAsDescribed() {
        SettingProvider s;
        QVERIFY(s.logStatus());
        QCOMPARE(s.updateHintText(), QString());
        QVERIFY(!s.settingsModel() && !s.deviceInfo() && !s.paymentType() && !s.selectedPrinter());
        QCOMPARE(s.orientation(), SettingProvider::Orientation::Landscape);
        QCOMPARE(s.deliveryType(), QStringLiteral("Dine In"));
        QVERIFY(s.terminalConnection());
        QVERIFY(s.inAdOrHome());
        QVERIFY(!s.stopCountDown() && !s.printerScanning() && !s.isConnectedToTerminal() && !s.isDialogOpened() &&
                !s.isOnPayment() && !s.mediaDownloading());
        QVERIFY(s.printers().isEmpty());
        // One sum stands for five counters that start at 0; a counter above 0 would make it
        // differ.
        QCOMPARE(s.categoryMediaCount() + s.orderTagMediaCount() + s.homeAdsMediaCount() + s.receivedValue() +
                     s.currentDownload(),
                 0);
        QVERIFY(!s.downloadTotalMediaLength());
    }

    // Three kinds of setter are told apart. Some notify at each call even when the value stays the
    // same, such as the hint text. Others notify only on a change, such as the dialog and payment
    // flags. A few ignore an absent value altogether, such as delivery type and printer, whereas
    // an absent payment type is stored and notified.
    void settingSetters() {
        using S = SettingProvider;
        runTable<S>({
            {"hint text twice, equal", [](S& s) { s.changeUpdateHintText("a"); s.changeUpdateHintText("a"); }, 2,
             [](const S& s) { return s.updateHintText() == "a"; }},
            {"settings model none", [](S& s) { s.setSettingsModel(std::nullopt); }, 1},
            {"settings model", [](S& s) { s.setSettingsModel(SettingsModel{}); }, 1,
             [](const S& s) { return s.settingsModel().has_value(); }},
            {"device info none", [](S& s) { s.setDeviceInfo(std::nullopt); }, 1},
            {"payment type none", [](S& s) { s.setPaymentType(std::nullopt); }, 1},
            {"payment type", [](S& s) { s.setPaymentType(PaymentTypes{.name = QStringLiteral("Card")}); }, 1,
             [](const S& s) { return s.paymentType()->name == "Card"; }},
            {"printer scanning unchanged", [](S& s) { s.setPrinterScanning(false); }, 1},
            {"download length none", [](S& s) { s.setDownloadTotalMediaLength(std::nullopt); }, 1},
            {"download length", [](S& s) { s.setDownloadTotalMediaLength(QStringLiteral("12")); }, 1,
             [](const S& s) { return s.downloadTotalMediaLength() == QStringLiteral("12"); }},
            {"current download unchanged", [](S& s) { s.setCurrentDownload(0); }, 1},
            {"inAdOrHome true twice", [](S& s) { s.setInAdOrHome(true); s.setInAdOrHome(true); }, 2,
             [](const S& s) { return s.inAdOrHome(); }},
            {"inAdOrHome false", [](S& s) { s.setInAdOrHome(false); }, 1, [](const S& s) { return !s.inAdOrHome(); }},
            {"media downloading twice", [](S& s) { s.setMediaDownloading(); s.setMediaDownloading(); }, 2,
             [](const S& s) { return s.mediaDownloading(); }},
            {"received value twice", [](S& s) { s.addReceivedValue(); s.addReceivedValue(); }, 2,
             [](const S& s) { return s.receivedValue() == 2; }},
            {"delivery type none", [](S& s) { s.setDeliveryType(std::nullopt); }, 0,
             [](const S& s) { return s.deliveryType() == "Dine In"; }},
            {"delivery type equal", [](S& s) { s.setDeliveryType(QStringLiteral("Dine In")); }, 1},
            {"delivery type", [](S& s) { s.setDeliveryType(QStringLiteral("Take Away")); }, 1,
             [](const S& s) { return s.deliveryType() == "Take Away"; }},
            {"printer none", [](S& s) { s.setSelectedPrinter(std::nullopt); }, 0,
             [](const S& s) { return !s.selectedPrinter(); }},
            {"printer twice", [](S& s) { s.setSelectedPrinter(printer("P")); s.setSelectedPrinter(printer("P")); }, 2,
             [](const S& s) { return s.selectedPrinter() == printer("P"); }},
            {"two holds on the countdown, taken and let go", [](S& s) {
                 // The two holds are released by their destructors when the lambda ends. Taking
                 // the first gives one notification and letting go of the last another; the one
                 // taken and released in between gives none, which makes 2.
                 const CountdownHold sale = s.holdCountDown(CountdownHolder::Sale);
                 const CountdownHold check = s.holdCountDown(CountdownHolder::MessageServerCheck);
             }, 2, [](const S& s) { return !s.stopCountDown(); }},
            {"connected to terminal false", [](S& s) { s.setIsConnectedToTerminal(false); }, 0},
            {"connected to terminal true, false", [](S& s) { s.setIsConnectedToTerminal(true); s.setIsConnectedToTerminal(false); }, 2},
            {"dialog opened false", [](S& s) { s.setIsDialogOpened(false); }, 0},
            {"dialog opened true twice", [](S& s) { s.setIsDialogOpened(true); s.setIsDialogOpened(true); }, 1,
             [](const S& s) { return s.isDialogOpened(); }},
            {"on payment false", [](S& s) { s.setIsOnPayment(false); }, 0},
            {"on payment true twice", [](S& s) { s.setIsOnPayment(true); s.setIsOnPayment(true); }, 1,
             [](const S& s) { return s.isOnPayment(); }},
            {"terminal connection true", [](S& s) { s.updateTerminalConnection(true); }, 0},
            {"terminal connection false", [](S& s) { s.updateTerminalConnection(false); }, 1,
             [](const S& s) { return !s.terminalConnection(); }},
            {"send receipt none", [](S& s) { s.setSendReceipt(QVariant()); }, 0},
            {"send receipt value", [](S& s) { s.setSendReceipt(false); }, 1},
            {"in basket", [](S& s) { s.setInBasket(false); s.setInBasket(false); }, 2},
            {"direct writes", [](S& s) {
                 // The write functions store without notifying, in contrast to the setters.
                 // Whoever uses them has to see to it that a notification follows if the screen is
                 // to show the values.
                 s.writeCategoryMediaCount(3); s.writeOrderTagMediaCount(4); s.writeHomeAdsMediaCount(5);
                 s.writeReceivedValue(7); s.writeDownloadTotalMediaLength(QString()); s.writeMediaDownloading(true);
             }, 0, [](const S& s) {
                 // The length is present but empty here, which is different from the absent one a
                 // new holder has.
                 return s.categoryMediaCount() == 3 && s.orderTagMediaCount() == 4 && s.homeAdsMediaCount() == 5 &&
                        s.receivedValue() == 7 && s.downloadTotalMediaLength() == QString() && s.mediaDownloading();
             }},
        });
    }

    // Each holder lets go of its own hold only: the old fault was one flag that any holder
    // cleared, a sale's hold included.
    void theCountdownIsHeldWhileAnyHolderHoldsIt() {
        SettingProvider s;
        QSignalSpy spy(&s, &SettingProvider::changed);
        CountdownHold sale = s.holdCountDown(CountdownHolder::Sale);
        // A sale's hold does two things: it stops the countdown and it marks a sale as running.
        QVERIFY(s.stopCountDown() && s.saleRunning() && sale.holds());
        CountdownHold check = s.holdCountDown(CountdownHolder::MessageServerCheck);
        // The second hold gives no notification because the countdown was already stopped.
        QCOMPARE(spy.count(), 1);
        check.release();
        // Releasing twice has no further effect; in particular it must not take away the hold of
        // the sale.
        check.release();
        QVERIFY(s.stopCountDown() && s.saleRunning());
        QCOMPARE(spy.count(), 1);

        CountdownHold screen = s.holdCountDown(CountdownHolder::SettingsScreen);
        // The hold goes over to the new object. The old one is empty afterwards, so its destructor
        // releases nothing.
        CountdownHold moved = std::move(sale);
        QVERIFY(!sale.holds() && moved.holds());
        moved = CountdownHold();  // a move over a hold releases it
        // The sale has ended but the settings screen still holds the countdown, so the two answers
        // differ here.
        QVERIFY(s.stopCountDown() && !s.saleRunning());
        screen.release();
        QVERIFY(!s.stopCountDown());
        // Four holds changed hands or ended, but the countdown stopped once and started once, so
        // there are two notifications. The end of the sale in between gave none.
        QCOMPARE(spy.count(), 2);

        // A hold that outlives the settings state releases nothing.
        CountdownHold outliving;
        {
            SettingProvider gone;
            outliving = gone.holdCountDown(CountdownHolder::Sale);
        }
        // The holder was destroyed at the brace above. The hold notices this and reports that it
        // holds nothing, and the release after it must not touch the destroyed object.
        QVERIFY(!outliving.holds());
        outliving.release();
    }

    void orientationIsStoredAtOnceAndNotifiedLater() {
        SettingProvider s;
        // Short enough for a quick test, yet long enough to see that the signal does not come at
        // once.
        s.orientationNotifyDelayMs = 20;
        QSignalSpy spy(&s, &SettingProvider::changed);
        s.setOrientation(SettingProvider::Orientation::Landscape);
        // Waits three times the delay with the event loop running, so a notification that was
        // merely late would be caught.
        QTest::qWait(60);  // past the delay
        QCOMPARE(spy.count(), 0);  // equal: nothing at all
        s.setOrientation(SettingProvider::Orientation::Portrait);
        QCOMPARE(s.orientation(), SettingProvider::Orientation::Portrait);
        // The new value can be read straight away, but the signal is still outstanding. Code that
        // reacts to changed() therefore runs later than code that reads the orientation.
        QCOMPARE(spy.count(), 0);
        // Runs the event loop until the delayed signal arrives.
        QTRY_COMPARE(spy.count(), 1);
    }

    // The height depends on platform profile and orientation, unless the theme gives a banner
    // height, which then goes before both. The width is infinite in each case, so it sets no
    // limit.
    void preferredBarSize() {
        struct Row {
            PlatformProfile profile;
            SettingProvider::Orientation orientation;
            std::optional<qint64> banner;
            double height;
        };
        using O = SettingProvider::Orientation;
        // In landscape without a banner height a desktop gets 250 and a tablet 130; in portrait
        // they get 130 and 80. The last two rows set 180 and get 180 on either profile.
        const QList<Row> rows = {
            {PlatformProfile::Desktop, O::Landscape, std::nullopt, 250}, {PlatformProfile::Desktop, O::Portrait, std::nullopt, 130},
            {PlatformProfile::Tablet, O::Portrait, std::nullopt, 80},    {PlatformProfile::Tablet, O::Landscape, std::nullopt, 130},
            {PlatformProfile::Desktop, O::Landscape, 180, 180},          {PlatformProfile::Tablet, O::Portrait, 180, 180},
        };
        // The profile is shared by the whole process, so it is kept here and put back after the
        // rows for the cases that follow.
        const PlatformProfile before = platformProfile();
        for (const Row& row : rows) {
            setPlatformProfile(row.profile);
            SettingProvider s;
            s.orientationNotifyDelayMs = 0;
            s.setOrientation(row.orientation);
            // Without a banner height no settings model is set at all, so these rows also cover
            // the time before settings have been loaded.
            if (row.banner) {
                SettingsModel model;
                model.kioskThemeSettings.kioskTheme = KioskTheme{.bannerHeight = row.banner};
                s.setSettingsModel(model);
            }
            const QSizeF size = s.getPrefferedSize();
            QCOMPARE(size.height(), row.height);
            QCOMPARE(size.width(), std::numeric_limits<double>::infinity());
        }
        setPlatformProfile(before);
    }

    // SMS and e-mail exclude each other: choosing one clears the other, and switching SMS off does
    // not choose e-mail. The error text notifies even when it is equal, the progress text only on
    // a change, and the payment can be marked as done only once. Setting the starting status again
    // still notifies.
    void paymentSetters() {
        using P = PaymentProvider;
        runTable<P>({
            {"error text none", [](P& p) { p.changeErrorText(std::nullopt); }, 1},
            {"error text twice", [](P& p) { p.changeErrorText(QStringLiteral("e")); p.changeErrorText(QStringLiteral("e")); }, 2,
             [](const P& p) { return p.errorText() == QStringLiteral("e"); }},
            {"payment done twice", [](P& p) { p.updatePaymentDone(); p.updatePaymentDone(); }, 1,
             [](const P& p) { return p.paymentDone(); }},
            {"in progress text equal", [](P& p) { p.changeInProgressText(QStringLiteral("In Progress")); }, 0},
            {"in progress text", [](P& p) { p.changeInProgressText(QStringLiteral("Reading card")); }, 1,
             [](const P& p) { return p.inProgressText() == "Reading card"; }},
            {"sms", [](P& p) { p.selectEmail(); p.selectSms(true); }, 2,
             [](const P& p) { return p.smsSelected() && !p.emailSelected(); }},
            {"sms off", [](P& p) { p.selectSms(false); }, 1, [](const P& p) { return !p.smsSelected() && !p.emailSelected(); }},
            {"email", [](P& p) { p.selectSms(true); p.selectEmail(); }, 2,
             [](const P& p) { return !p.smsSelected() && p.emailSelected(); }},
            {"status 1 again", [](P& p) { p.setTransactionStatus({}); }, 1},
        });
    }

    void aRepeatedProcessingStatusChangesNothing() {
        PaymentProvider p;
        QSignalSpy spy(&p, &PaymentProvider::changed);
        p.setTransactionStatus({QStringLiteral("first"), TransactionStatus::Processing, nullptr});
        // While the status is already Processing a second one is dropped as a whole, its message
        // included. The first text stays and no signal is given.
        p.setTransactionStatus({QStringLiteral("second"), TransactionStatus::Processing, nullptr});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.transactionStatus().message, QStringLiteral("first"));
        p.setTransactionStatus({QStringLiteral("paid"), TransactionStatus::Paid, nullptr});
        QCOMPARE(spy.count(), 2);
        // status() gives the number of the state, which is 3 for Paid; the restored starting state
        // is 1.
        QCOMPARE(p.status(), 3);
        QCOMPARE(p.transactionStatus().message, QStringLiteral("paid"));
    }

    void restoringTheTransactionStatus() {
        // Right after creation nothing changes, even with texts changed meanwhile.
        {
            PaymentProvider p;
            p.changeErrorText(QStringLiteral("card refused"));
            p.changeInProgressText(QStringLiteral("Reading"));
            // Attached after the two texts were changed, so only what the restoring does is
            // counted. The same holds for the blocks below.
            QSignalSpy spy(&p, &PaymentProvider::changed);
            p.restoreTransactionStatus();
            // The starting status together with a payment that is not done means there is nothing
            // to restore. The call returns early and leaves even the changed texts alone.
            QCOMPARE(spy.count(), 0);
            QCOMPARE(p.errorText(), QStringLiteral("card refused"));
            QCOMPARE(p.inProgressText(), QStringLiteral("Reading"));
        }
        // After a sale: everything back, one notification.
        {
            PaymentProvider p;
            p.setTransactionStatus({QStringLiteral("Paid"), TransactionStatus::Paid, nullptr});
            p.updatePaymentDone();
            p.changeErrorText(QStringLiteral("x"));
            p.changeInProgressText(QStringLiteral("Printing"));
            QSignalSpy spy(&p, &PaymentProvider::changed);
            p.restoreTransactionStatus();
            // Status, done flag and both texts go back, but they are announced together, so the
            // screen does not pass through half-restored states.
            QCOMPARE(spy.count(), 1);
            QCOMPARE(p.status(), 1);
            QVERIFY(!p.transactionStatus().message);
            QVERIFY(!p.paymentDone());
            QVERIFY(!p.errorText());
            QCOMPARE(p.inProgressText(), QStringLiteral("In Progress"));
        }
        // Still waiting but marked done: the status record itself is kept.
        {
            PaymentProvider p;
            p.setTransactionStatus({QStringLiteral("Insert card"), TransactionStatus::WaitingForCard, nullptr});
            p.updatePaymentDone();
            QSignalSpy spy(&p, &PaymentProvider::changed);
            p.restoreTransactionStatus();
            QCOMPARE(spy.count(), 1);
            // The done flag alone is enough to make the call act. The status is already the
            // waiting one, so its record with the message is not replaced by an empty one.
            QCOMPARE(p.transactionStatus().message, QStringLiteral("Insert card"));
            QVERIFY(!p.paymentDone());
        }
    }

    void connectionAndLifecycle() {
        SignalStatusProvider s;
        QSignalSpy spy(&s, &SignalStatusProvider::changed);
        // A new value is announced without being compared with the old one; both calls count in
        // the total at the end.
        s.setConnected(false);
        s.setConnected(true);
        QVERIFY(s.connected());
        // Only the active state is "resumed"; inactive, suspended and hidden are all "paused".
        const QList<std::pair<Qt::ApplicationState, QString>> rows = {
            {Qt::ApplicationInactive, "paused"}, {Qt::ApplicationActive, "resumed"},
            {Qt::ApplicationSuspended, "paused"}, {Qt::ApplicationHidden, "paused"}};
        for (const auto& [state, text] : rows) {
            s.changeApplife(state);
            QCOMPARE(s.appLifeState(), text);
        }
        // Two calls for the connection and four for the application state make 6. The last two
        // states give the same text, and each is still announced.
        QCOMPARE(spy.count(), 2 + rows.size());
    }

    // Checks through the meta-object what QML relies on: each property these holders declare names
    // changed() as its notify signal, so that bindings are updated.
    void everyHolderIsAQmlSingletonWithOneSignal() {
        // Sets up the services that the holders below are taken from, and has to live until the
        // end of the case.
        TestWorld world;
        const QList<QObject*> holders = {&GVariables::settingProvider(), &GVariables::paymentProvider(),
                                         &GVariables::signalStatusProvider(), &GVariables::screenProvider(),
                                         &GVariables::menuNavigationProvier()};
        for (QObject* holder : holders) {
            const QMetaObject* meta = holder->metaObject();
            QVERIFY(meta->indexOfSignal("changed()") >= 0);
            // Starts behind the properties inherited from the base classes, because objectName has
            // a notify signal of its own. A property without a notify signal gives an empty name
            // and fails as well.
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
                QVERIFY2(meta->property(i).notifySignal().name() == "changed", meta->property(i).name());
        }
        // Reads the value by name, the way QML does, which shows that the property is wired to its
        // getter.
        QCOMPARE(GVariables::settingProvider().property("deliveryType").toString(), QStringLiteral("Dine In"));
    }
};

KIOSK_TEST(HoldersTest)
#include "tst_holders.moc"
