/*
 * Drives the settings page in the real QML root window with simulated touches and keys, and checks
 * both the drawn items and the services behind them. Every case creates its SettingsFixture before
 * its Window: the window shows the fixture's route stack and, being destroyed first, never
 * outlives the services. Window finds items by objectName anew on each call, because pages come
 * and go, and tap() and type() wait for drawing and layout before they act. Results that arrive
 * through the event loop are polled, while things that must not happen are checked after a short
 * wait.
 */
#include "../state/FakePrinterDiscovery.h"
#include "DrawnFrame.h"
#include "SettingsFixture.h"
#include "SettledScreen.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/Functions.h"
#include "app/RootView.h"
#include "models/DeviceInfoModel.h"
#include "ui/PinScreen.h"
#include "ui/KioskScreens.h"
#include "ui/ScreenMetrics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <memory>

namespace {

// Searches depth first through the visual tree (childItems), not the QObject tree, so it also
// finds items whose QObject owner is elsewhere. The first match wins, null means not found, and
// the root itself must not be null.
QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

// The root window with the route stack, offscreen, in one size.
struct Window {
    // Owns the root window, so the pointer below is valid for as long as this object lives.
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    Window(int width, int height) {
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        // If the QML fails to load, the list is empty and value(0) gives null. The window then
        // stays null and ready() reports it. The other methods use the pointer unchecked, so
        // ready() has to be verified first.
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
        if (!window) return;
        window->resize(width, height);
        window->show();
        // Text fields take keys only in an active window, which type() and the paste case depend
        // on.
        window->requestActivate();
    }
    // Being exposed is not enough: ScreenMetrics is one object for the whole process and may still
    // hold the size of an earlier case's window. Waiting for its width to match means that sizes
    // are read for this window.
    bool ready() {
        return window && QTest::qWaitForWindowExposed(window) &&
               QTest::qWaitFor([this] { return ScreenMetrics::instance().width() == window->width(); });
    }
    QQuickItem* item(const QString& name) const { return itemNamed(window->contentItem(), name); }
    QString text(const QString& name) const {
        QQuickItem* found = item(name);
        // A missing item gives a text naming it and not an empty one, so a comparison with an
        // empty string cannot pass just because the item is not there.
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // A touch once the last change is laid out and drawn, as a finger would.
    bool tap(const QString& name) const {
        // The order matters: draw first, then look up the item, then let the screen settle, and
        // only then compute the position. A centre taken during a transition would send the touch
        // to where the item no longer is.
        if (!waitForDrawnFrame(window)) return false;
        QQuickItem* target = item(name);
        if (!target || !target->isVisible() || !waitForSettledScreen()) return false;
        // The centre is computed in the item's own coordinates and mapped to the scene: an item of
        // 200 by 60 whose corner is at (100, 50) is touched at (200, 80).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        // True means that the touch was sent, not that the control reacted. Callers check the
        // effect themselves.
        return true;
    }
    // Types into a form field as staff would: a touch on it, then the keys.
    bool type(const QString& field, const QString& keys) const {
        // The argument is the field's short name: "port" touches settingsInput_port.
        if (!tap(QStringLiteral("settingsInput_") + field)) return false;
        // The keys add to whatever the field already holds, and each character has to exist in
        // Latin-1.
        for (const QChar c : keys) QTest::keyClick(window, c.toLatin1());
        return true;
    }
    // Null until the page has been created and again once it is gone, so the cases poll for it
    // after ready() and fetch it anew for each use.
    SettingsViewModel* viewModel() const {
        QQuickItem* page = item(QStringLiteral("settingsScreen"));
        return page ? page->findChild<SettingsViewModel*>(QStringLiteral("settingsViewModel")) : nullptr;
    }
};

// Stores a device record as a finished download would. Call it before the window is created,
// because the page reads the record when it opens.
void storeDevice(SettingsFixture& f, const QString& printerType, bool printReceipt) {
    DeviceInfoModel device;
    device.id = 500;
    device.printerType = printerType;
    device.printReceipt = printReceipt;
    f.secure().records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
}

}  // namespace

// The settings screen drawn by the real root window offscreen and driven by objectName: a
// first setup from the empty form to the splash screen, the close icon and Close App in both
// modes, the field checks, the digits-only port, the log switch and the USB printer box.
class SettingsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Runs once, before any engine loads Main.qml, since the QML files can only use types that
        // are already registered.
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    // The longest path: from the empty form by touch and keys, through the download, to the
    // attract screen. Unlike the download tests, nothing is set on the view model directly, so the
    // bindings from input to field are covered too.
    void aFirstSetupThroughTheScreen() {
        SettingsFixture f;  // the settings screen, first-setup mode, is the only page
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());

        // A new kiosk: the close icon is invisible and does nothing; every field is empty.
        QCOMPARE(w.item(QStringLiteral("settingsCloseButton"))->opacity(), 0.0);
        QVERIFY(w.tap(QStringLiteral("settingsCloseButton")));
        QTest::qWait(20);  // the invisible close icon closes nothing
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        for (SettingsFormField* field : w.viewModel()->fields()) QVERIFY(field->text().isEmpty());
        // No device record is stored before the first download, so there is no receipt printer to
        // offer.
        QVERIFY(!w.item(QStringLiteral("printerBox"))->isVisible());

        // Staff fill the form; letters typed into the port leave it unchanged.
        QVERIFY(w.type(QStringLiteral("port"), QStringLiteral("ab")));
        QCOMPARE(w.text(QStringLiteral("settingsInput_port")), QString());
        // Typed without clearing the field first. The exact comparison of the port further down
        // would fail if one of the letters had stayed.
        QVERIFY(w.type(QStringLiteral("port"), QString::number(f.server.port())));
        QVERIFY(w.type(QStringLiteral("messageServerAddress"), f.server.host()));
        QVERIFY(w.type(QStringLiteral("username"), QStringLiteral("kiosk")));
        QVERIFY(w.type(QStringLiteral("password"), SettingsFixture::password));
        QVERIFY(w.type(QStringLiteral("applicationName"), QStringLiteral("KioskApp")));
        QVERIFY(w.type(QStringLiteral("departmentName"), QStringLiteral("Restaurant")));
        QVERIFY(w.type(QStringLiteral("terminalName"), QStringLiteral("Kiosk 1")));
        QVERIFY(w.type(QStringLiteral("ticketType"), QStringLiteral("Ticket")));
        // The touch and keys are sent all the same; the check below expects the field to stay
        // empty, because only the download fills it.
        QVERIFY(w.type(QStringLiteral("licenseEmail"), QStringLiteral("typed@example.test")));  // read-only
        QCOMPARE(w.viewModel()->port()->text(), QString::number(f.server.port()));
        QCOMPARE(w.viewModel()->password()->text(), SettingsFixture::password);
        QVERIFY(w.viewModel()->licenseEmail()->text().isEmpty());
        // The field displays one black circle for each character, here 11 for the 11 characters of
        // the password, while the view model holds the plain text.
        QCOMPARE(w.item(QStringLiteral("settingsInput_password"))->property("displayText").toString(),
                 QString(SettingsFixture::password.size(), QChar(0x25CF)));

        // Download Settings on first setup: the full update starts at once, without the choice.
        QSignalSpy depth(&GVariables::navigator(), &NavigationService::depthChanged);
        QVERIFY(w.tap(QStringLiteral("downloadSettingsButton")));
        // The kiosk starts again from the splash screen, which makes the attract screen the page.
        QTRY_COMPARE(SettingsFixture::stack().value(0), QStringLiteral("HomeAdsView"));
        QCOMPARE(f.steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        QVERIFY(f.cloudWorld.cloud.requestsTo(QStringLiteral("/kiosk")).size() == 1);
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));

        // What the download stored.
        QCOMPARE(f.storedTerminal()->masterUser, SettingsFixture::email);
        QCOMPARE(f.storedTerminal()->messagePort, std::optional<qint64>(f.server.port()));
        QCOMPARE(f.preferences().getMasterUserId(), std::optional<qint64>(42));
        QCOMPARE(f.preferences().getLicenseEmail(), std::optional(SettingsFixture::email));
        QVERIFY(f.preferences().getUserAvailable());
        QCOMPARE(f.secure().records.value(QStringLiteral("settingsPassword")), SettingsFixture::password);
        QVERIFY(f.secure().records.contains(QStringLiteral("deviceInfo")));
        QCOMPARE(waitForTask(GVariables::dbHelper().getSettingsFromDb()).size(), 1);
        QTRY_COMPARE(f.cloudWorld.cloud.heartbeats, 1);
        // The settings screen went with the stack; the attract screen holds the idle countdown.
        QVERIFY(!w.item(QStringLiteral("settingsScreen")));
        QTRY_VERIFY(GVariables::settingProvider().inAdOrHome());
    }

    // A paste into the port keeps its digits, wherever the cursor is.
    void aPasteIntoThePortKeepsItsDigits() {
        SettingsFixture f;
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Sends the platform's own paste shortcut to the window, so the text goes to whichever
        // field has the focus. A tap on the field must come first.
        const auto paste = [&](const QString& text) {
            clipboard->setText(text);
            QTest::keySequence(w.window, QKeySequence::Paste);
        };
        QVERIFY(w.tap(QStringLiteral("settingsInput_port")));
        // A trial run: where the platform does not give back what was put in, the case is skipped,
        // because a failure would say nothing about the field.
        clipboard->setText(QStringLiteral("12a3"));
        if (clipboard->text() != QLatin1String("12a3")) QSKIP("this platform has no clipboard");
        // Traced from the empty field: "12a3" leaves 123, then " 4-5" with its line break adds 45
        // at the cursor, giving 12345. The view model and the drawn text are both compared, so
        // neither may hold the unfiltered paste.
        paste(QStringLiteral("12a3"));
        QTRY_COMPARE(w.viewModel()->port()->text(), QStringLiteral("123"));
        QCOMPARE(w.text(QStringLiteral("settingsInput_port")), QStringLiteral("123"));
        paste(QStringLiteral(" 4-5\n"));
        QTRY_COMPARE(w.viewModel()->port()->text(), QStringLiteral("12345"));
        QCOMPARE(w.text(QStringLiteral("settingsInput_port")), QStringLiteral("12345"));
        paste(QStringLiteral("port"));  // nothing to keep: the field stays as it was
        QTest::qWait(20);  // the paste is dropped, not applied late
        QCOMPARE(w.text(QStringLiteral("settingsInput_port")), QStringLiteral("12345"));
        // Other fields take a paste as it is.
        QVERIFY(w.tap(QStringLiteral("settingsInput_terminalName")));
        // The letter and the space have to survive here, which shows that the filter belongs to
        // the port alone.
        paste(QStringLiteral("Kiosk 2a"));
        QTRY_COMPARE(w.viewModel()->terminalName()->text(), QStringLiteral("Kiosk 2a"));
    }

    void theLayoutInBothOrientations_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("portrait") << 1080 << 1920;
        QTest::newRow("landscape") << 1920 << 1080;
    }
    void theLayoutInBothOrientations() {
        QFETCH(int, width);
        QFETCH(int, height);
        SettingsFixture f;
        Window w(width, height);
        QVERIFY(w.ready());
        // The button near the end of the page serves as the sign that the page has been built; the
        // frame after it makes sure that the layout has been applied before sizes are read.
        QTRY_VERIFY(w.item(QStringLiteral("closeAppButton")));
        QVERIFY(waitForDrawnFrame(w.window));
        // Field widths follow the window's width in both orientations: 1080 gives 432 and 1920
        // gives 768. QCOMPARE compares doubles with a tolerance, so rounding does no harm.
        QCOMPARE(w.item(QStringLiteral("settingsField_username"))->width(), width * 0.4);
        QCOMPARE(w.item(QStringLiteral("settingsField_password"))->width(), width * 0.4);
        // x() counts from an item's parent, so this takes the two fields to share one row.
        QVERIFY(w.item(QStringLiteral("settingsField_password"))->x() > w.item(QStringLiteral("settingsField_username"))->x());
        for (const char* name : {"clearLocalDataButton", "downloadSettingsButton", "demoMenuButton", "saveButton"}) {
            // The width scales, 237.6 at 1080 and 422.4 at 1920, while the height is a fixed 60 in
            // both orientations.
            QCOMPARE(w.item(QLatin1String(name))->width(), width * 0.22);
            QCOMPARE(w.item(QLatin1String(name))->height(), 60.0);
        }
        QCOMPARE(w.item(QStringLiteral("checkUpdatesButton"))->height(), 70.0);
        QCOMPARE(w.item(QStringLiteral("closeAppButton"))->height(), 70.0);
        QCOMPARE(w.text(QStringLiteral("settingsTitle")), QStringLiteral("Settings"));
        QCOMPARE(w.text(QStringLiteral("appTitle")), QStringLiteral("VelmoPOS Plomet App"));
        QCOMPARE(w.text(QStringLiteral("settingsLabel_port")), QStringLiteral("Port"));
        // The whole page fits the screen or scrolls to its last button.
        QQuickItem* scroll = w.item(QStringLiteral("settingsScroll"));
        QVERIFY(scroll->property("contentHeight").toDouble() > 0);
    }

    void theFieldChecksShowUnderTheFields() {
        SettingsFixture f;
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());
        QVERIFY(!w.item(QStringLiteral("settingsError_terminalName"))->isVisible());
        // Fills the form with the demo account. The texts are polled before Save is tapped, so the
        // check runs on the filled form and not on the empty one.
        QVERIFY(w.tap(QStringLiteral("demoMenuButton")));
        QTRY_COMPARE(w.text(QStringLiteral("settingsInput_username")), QStringLiteral("pda"));
        QCOMPARE(w.text(QStringLiteral("settingsInput_port")), QStringLiteral("9000"));
        QVERIFY(w.tap(QStringLiteral("saveButton")));
        // The demo account has no address or password by default: those two fail.
        QTRY_COMPARE(w.text(QStringLiteral("settingsError_messageServerAddress")), QStringLiteral("Please enter the Message Server Address"));
        QVERIFY(w.item(QStringLiteral("settingsError_messageServerAddress"))->isVisible());
        QCOMPARE(w.text(QStringLiteral("settingsError_password")), QStringLiteral("Please enter the Velmo Pos Password"));
        QVERIFY(!w.item(QStringLiteral("settingsError_terminalName"))->isVisible());
        // The e-mail is empty as well, yet it must not be marked: staff cannot type it, so
        // requiring it would block every save before the first download.
        QVERIFY(!w.item(QStringLiteral("settingsError_licenseEmail"))->isVisible());
        // A single failing field stops the save as a whole; the valid ones are not stored either.
        QVERIFY(!f.preferences().getSettingJson());
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
    }

    void closeAppOnFirstSetupOnlyAsks() {
        SettingsFixture f;
        QList<int> exits;
        // Takes the place of ending the process, which would end the test run as well. It notes
        // the exit code instead.
        GVariables::functions().processEnder = [&exits](int code) { exits.append(code); };
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());
        QVERIFY(w.tap(QStringLiteral("closeAppButton")));
        QTRY_COMPARE(SettingsFixture::topMessage(), QStringLiteral("The application will be closed. Do you want to continue?"));
        QTRY_VERIFY(w.item(QStringLiteral("yesButton")));
        QVERIFY(w.tap(QStringLiteral("yesButton")));
        // Exactly one entry with code 0: the exit was requested once, and in this mode a yes was
        // enough, without a PIN.
        QTRY_COMPARE(exits, QList<int>{0});
    }

    void fromThePinPadTheScreenClosesAndCloseAppAsksForThePin() {
        SettingsFixture f;
        NavigationService& nav = GVariables::navigator();
        // A page below the settings screen gives the close icon something to return to. The
        // fixture's own first-setup screen is removed along with the rest of the stack.
        nav.openAndRemoveOthers(KioskScreens::splashScreen());
        // The flags are the reverse of the fixture's, which gives the mode where the icon is shown
        // and Close App leads to the PIN pad.
        nav.open(KioskScreens::settingsScreen(true, false));
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());
        QCOMPARE(w.item(QStringLiteral("settingsCloseButton"))->opacity(), 1.0);

        QVERIFY(w.tap(QStringLiteral("closeAppButton")));
        QTRY_COMPARE(SettingsFixture::stack().last(), QStringLiteral("PinScreenDialog"));
        auto* pad = qobject_cast<PinScreen*>(SettingsFixture::top()->properties().value(QStringLiteral("pad")).value<QObject*>());
        // The cast gives null if the route carries no pad, and the && keeps canExit() from being
        // called then.
        QVERIFY(pad && pad->canExit());
        // The pad covers the page, so it has to go before the close icon can receive the touch.
        SettingsFixture::top()->dismiss();

        QVERIFY(w.tap(QStringLiteral("settingsCloseButton")));
        QTRY_COMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SplashScreen")});
    }

    void theLogSwitchTakesEffectAtOnce() {
        SettingsFixture f;
        Window w(1080, 1920);
        QVERIFY(w.ready());
        // With fresh preferences the log is on. Waiting for this text makes sure that the tap
        // switches it off and not on.
        QTRY_COMPARE(w.text(QStringLiteral("logStatusText")), QStringLiteral("Enabled"));
        QVERIFY(w.tap(QStringLiteral("logSwitch")));
        QTRY_COMPARE(w.text(QStringLiteral("logStatusText")), QStringLiteral("Disabled"));
        QVERIFY(!f.preferences().getLogStatus());
        // Stored without Save: a fresh read of the preferences file sees it.
        QSettings file(f.preferences().filePath(), QSettings::IniFormat);
        // Compared as text, because an INI file stores the switch as the word "false".
        QCOMPARE(file.value(SPService::logStatusKey).toString(), QStringLiteral("false"));
        QVERIFY(!f.preferences().getSettingJson());
    }

    void thePrinterBoxScansWithTheFakeBus() {
        SettingsFixture f;
        storeDevice(f, QStringLiteral("USB"), true);
        SettingProvider& settings = GVariables::settingProvider();
        auto bus = std::make_shared<FakePrinterDiscovery>();
        // Set before the window exists, so the page never scans real hardware. The case keeps its
        // own shared pointer to report devices later.
        settings.setPrinterDiscovery(bus);
        // Short enough for a test, yet it has to cover the check of the spinner and both reports,
        // since the scan ends by itself after this time.
        settings.printerScanDurationMs = 300;
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.item(QStringLiteral("printerBox")) && w.item(QStringLiteral("printerBox"))->isVisible());
        QCOMPARE(w.item(QStringLiteral("printerDropDown"))->property("displayText").toString(), QStringLiteral("Scan Printer Devices"));

        QVERIFY(w.tap(QStringLiteral("scanButton")));
        QTRY_VERIFY(w.item(QStringLiteral("scanSpinner"))->isVisible());
        QVERIFY(!w.item(QStringLiteral("scanButton"))->isVisible());
        bus->report({QStringLiteral("TM-T20"), QStringLiteral("1208"), QStringLiteral("514"), QStringLiteral("1-4")});
        bus->report({QStringLiteral("TM-T88"), QStringLiteral("1208"), QStringLiteral("515"), QStringLiteral("1-5")});
        // The first device found is displayed, but two lines below nothing is selected yet:
        // showing a name is not a choice, and no printer may be stored until staff pick one.
        QTRY_COMPARE(w.item(QStringLiteral("printerDropDown"))->property("displayText").toString(), QStringLiteral("TM-T20"));
        QCOMPARE(w.item(QStringLiteral("printerDropDown"))->property("count").toInt(), 2);
        QVERIFY(!settings.selectedPrinter());
        // No stop is sent; the button returns when the scan time has run out.
        QTRY_VERIFY(w.item(QStringLiteral("scanButton"))->isVisible());
        QVERIFY(!w.item(QStringLiteral("scanSpinner"))->isVisible());

        // Picking the second printer makes it the receipt printer.
        QMetaObject::invokeMethod(w.item(QStringLiteral("printerDropDown")), "activated", Q_ARG(int, 1));
        QTRY_COMPARE(w.item(QStringLiteral("printerDropDown"))->property("displayText").toString(), QStringLiteral("TM-T88"));
        QCOMPARE(settings.selectedPrinter()->name, QStringLiteral("TM-T88"));
        // The choice has to reach both the running state and the preferences, or it would be lost
        // at the next start.
        QCOMPARE(f.preferences().getUsbPrinterDevice()->name, QStringLiteral("TM-T88"));
    }

    void noPrinterBoxWithoutUsbReceipts() {
        SettingsFixture f;
        // The printer type is set but receipts are off, and that alone must keep the box hidden.
        storeDevice(f, QStringLiteral("usb"), false);
        Window w(1080, 1920);
        QVERIFY(w.ready());
        QTRY_VERIFY(w.viewModel());
        QTest::qWait(50);  // the device record has been read and shows no box
        QVERIFY(!w.item(QStringLiteral("printerBox"))->isVisible());
        QVERIFY(!w.item(QStringLiteral("printerBoxError"))->isVisible());
    }

private:
    // Handed to the type registration by pointer, so it is a member of the test class and outlives
    // the engine of every case.
    WindowsMain m_root;
};

KIOSK_TEST(SettingsScreenTest)
#include "tst_settingsscreen.moc"
