/*
 * Tests the staff PIN entry at three levels: a bare PinScreen fed with key labels, the dialog flow
 * on the navigator's route stack, and the QML pad clicked in a window. The PIN to match sits in
 * the device record of the setting provider, which holdStaffPin replaces. A right entry emits
 * accepted; in the dialog flows it also ends the pad's task and leaves the settings screen or a
 * closing question on top. The registry is cleared around each case, so a test must hold its PIN
 * and open its routes itself.
 */
#include "DrawnFrame.h"
#include "InMemorySecureStorage.h"
#include "SettledScreen.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/Functions.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "models/DeviceInfoModel.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/PinScreen.h"
#include "ui/ScreenMetrics.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// Replaces the whole device record, leaving the other fields at their defaults. Passing nullopt
// still stores a record, which is a different case from having none.
void holdStaffPin(std::optional<QString> pin) {
    DeviceInfoModel device;
    device.kioskPassword = std::move(pin);
    GVariables::settingProvider().setDeviceInfo(device);
}

// Splits at spaces, so "1 2 x 5" is four presses, while "12" is one press of a label the pad does
// not have.
void pressAll(PinScreen& pad, const QString& keys) {
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) pad.press(key);
}

// Gives an empty string while the entry is covered, so uncover the pad first or a typed entry
// looks like none.
QString entered(const PinScreen& pad) {
    return pad.hidden() ? QString() : pad.shownText();
}

// Returns null when the route has no pad property or holds an object of another type.
PinScreen* padOf(RouteHandle* route) {
    return qobject_cast<PinScreen*>(route->properties().value(QStringLiteral("pad")).value<QObject*>());
}

// Call it only while a route is open.
QString topSource() { return GVariables::navigator().top()->source().toString(); }

// Searches depth first through the visual children, starting with root itself, and returns the
// first match. Null means the item does not exist at this moment, so callers poll while a page is
// being created or removed.
QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

}  // namespace

// The staff PIN pad: its keys and check, the dialog's flows, and the QML pad driven offscreen.
class PinScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole class, because type registration belongs to the process and not to a
    // case.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }
    // Qt Test calls this before each data row too, so a PIN or route from one row cannot reach the
    // next.
    void init() { GVariables::clear(); }
    void cleanup() { GVariables::clear(); }

    void theKeysAndTheCheck_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits append") << "1 2 3" << "123" << "" << false;
        QTest::newRow("x removes the last") << "1 2 x 5" << "15" << "" << false;
        QTest::newRow("x on nothing does nothing") << "x x 7" << "7" << "" << false;
        QTest::newRow("send with nothing asks for the pin") << "Send" << "" << "Please enter the pin" << false;
        QTest::newRow("a wrong pin empties the field") << "9 9 9 9 Send" << "" << "Pin is not correct" << false;
        // The 9 is rejected and the field emptied, then 1 begins a new entry while the message
        // stays. The row that sends 5 and then 1234 shows the message gone after the right PIN.
        QTest::newRow("the next digit starts a new entry") << "9 Send 1" << "1" << "Pin is not correct" << false;
        QTest::newRow("a longer entry is wrong") << "1 2 3 4 5 Send" << "" << "Pin is not correct" << false;
        QTest::newRow("a prefix is wrong") << "1 2 3 Send" << "" << "Pin is not correct" << false;
        // An accepted entry stays in the field, unlike a wrong one, which is emptied.
        QTest::newRow("the right pin") << "1 2 3 4 Send" << "1234" << "" << true;
        QTest::newRow("the right pin after a wrong one") << "5 Send 1 2 3 4 Send" << "1234" << "" << true;
        // Of the four presses only the last is a pad key. The third is an Arabic-Indic digit one,
        // which QChar::isDigit would accept, so testing for a digit alone is not enough.
        QTest::newRow("nothing but pad keys") << "a 12 \u0661 1" << "1" << "" << false;
    }
    void theKeysAndTheCheck() {
        QFETCH(QString, keys);
        QFETCH(QString, entry);
        QFETCH(QString, error);
        QFETCH(bool, accepted);
        holdStaffPin(QStringLiteral("1234"));
        PinScreen pad(false);
        // The spy has to exist before the keys are pressed, since it records only what is emitted
        // after its creation.
        QSignalSpy spy(&pad, &PinScreen::accepted);
        QVERIFY(pad.hidden());
        pressAll(pad, keys);
        // A new pad starts covered; uncovering it lets entered() return the real text.
        pad.toggleHidden();
        QCOMPARE(entered(pad), entry);
        QCOMPARE(pad.errorText(), error);
        QCOMPARE(spy.size(), accepted ? 1 : 0);
    }

    // Each character shows as one bullet, so 4 0 2 gives three. Toggling changes only the display:
    // covering the entry again brings back the same three.
    void theEntryShowsAsDotsUntilTheEyeIsTapped() {
        PinScreen pad(false);
        // These labels are also what press() takes, and the QML test finds its keys by them, as in
        // pinKey_Send.
        QCOMPARE(pad.keyLabels(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "x", "0", "Send"}));
        QCOMPARE(pad.hint(), QStringLiteral("Staff PIN"));
        pressAll(pad, QStringLiteral("4 0 2"));
        QCOMPARE(pad.shownText(), QStringLiteral("\u2022\u2022\u2022"));
        pad.toggleHidden();
        QCOMPARE(pad.shownText(), QStringLiteral("402"));
        pad.toggleHidden();
        QCOMPARE(pad.shownText(), QStringLiteral("\u2022\u2022\u2022"));
    }

    void withoutAStaffPinNoEntryIsAccepted_data() {
        QTest::addColumn<QString>("record");
        QTest::newRow("no device record") << "none";
        QTest::newRow("a record without a pin") << "no pin";
        QTest::newRow("an empty pin") << "empty pin";
    }
    void withoutAStaffPinNoEntryIsAccepted() {
        QFETCH(QString, record);
        // The "none" row matches neither condition, so no device record is set at all.
        if (record == QLatin1String("no pin")) holdStaffPin(std::nullopt);
        if (record == QLatin1String("empty pin")) holdStaffPin(QString());
        PinScreen pad(true);
        QSignalSpy spy(&pad, &PinScreen::accepted);
        pressAll(pad, QStringLiteral("0 Send"));
        QCOMPARE(pad.errorText(), QStringLiteral("Pin is not correct"));
        // The second Send asks for a PIN, which proves that the rejection emptied the field. An
        // empty entry must be caught before the comparison, or it would match an empty staff PIN.
        pad.press(QStringLiteral("Send"));
        QCOMPARE(pad.errorText(), QStringLiteral("Please enter the pin"));
        QCOMPARE(spy.size(), 0);
    }

    void theStaffPinIsReadAtEachCheck() {
        holdStaffPin(QStringLiteral("1111"));
        PinScreen pad(false);
        QSignalSpy spy(&pad, &PinScreen::accepted);
        holdStaffPin(QStringLiteral("2222"));  // a synchronisation brought a new record
        // 1111 was right when the pad was built and is wrong now, so a PIN copied in the
        // constructor would fail here.
        pressAll(pad, QStringLiteral("1 1 1 1 Send"));
        QCOMPARE(spy.size(), 0);
        pressAll(pad, QStringLiteral("2 2 2 2 Send"));
        QCOMPARE(spy.size(), 1);
    }

    void theRightPinFromTheMainScreenOpensTheSettingsScreen() {
        holdStaffPin(QStringLiteral("1234"));
        NavigationService& nav = GVariables::navigator();
        nav.open(KioskScreens::splashScreen());
        // The task is kept and not awaited: it becomes ready only when the pad closes, and the
        // test has to press the keys before that.
        auto dialog = GVariables::dialogService().showPinScreenDialog();
        RouteHandle* route = nav.top();
        QVERIFY(route->dismissible());
        PinScreen* pad = padOf(route);
        QVERIFY(pad);
        QVERIFY(!pad->canExit());
        pressAll(*pad, QStringLiteral("1 2 3 4 Send"));
        QTRY_VERIFY(dialog.isReady());
        // The depth was 2 with the pad over the splash screen and is 2 again, because the settings
        // screen has taken the pad's place.
        QCOMPARE(nav.depth(), 2);
        QVERIFY(topSource().endsWith(QStringLiteral("pages/SettingsScreen.qml")));
        QCOMPARE(nav.top()->properties().value(QStringLiteral("closable")), QVariant(true));
        QCOMPARE(nav.top()->properties().value(QStringLiteral("firstSetup")), QVariant(false));
    }

    void aWrongPinOrATapOutsideOpensNothing() {
        holdStaffPin(QStringLiteral("1234"));
        NavigationService& nav = GVariables::navigator();
        nav.open(KioskScreens::splashScreen());
        auto dialog = GVariables::dialogService().showPinScreenDialog();
        pressAll(*padOf(nav.top()), QStringLiteral("4 3 2 1 Send"));
        QTest::qWait(20);  // a wrong PIN leaves the pad open
        QVERIFY(!dialog.isReady());
        // Dismissing the route plays the part of the tap outside. It ends the dialog at once, with
        // only the splash screen left.
        nav.top()->dismiss();
        QVERIFY(dialog.isReady());
        QCOMPARE(nav.depth(), 1);
    }

    void theRightPinFromCloseAppAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no keeps the settings screen") << "no";
        QTest::newRow("yes ends the application") << "yes";
    }
    void theRightPinFromCloseAppAsksFirst() {
        QFETCH(QString, answer);
        holdStaffPin(QStringLiteral("1234"));
        QList<int> exits;
        // Records the exit code in place of ending the process, which would take the test run with
        // it.
        GVariables::functions().processEnder = [&exits](int code) { exits.append(code); };
        NavigationService& nav = GVariables::navigator();
        nav.open(KioskScreens::settingsScreen(true, false));
        auto dialog = GVariables::dialogService().showPinScreenDialog(true);
        PinScreen* pad = padOf(nav.top());
        QVERIFY(pad->canExit());
        pressAll(*pad, QStringLiteral("1 2 3 4 Send"));
        QTRY_VERIFY(dialog.isReady());
        // The question has replaced the pad above the settings screen, so the depth is the same as
        // while the pad was open.
        QCOMPARE(nav.depth(), 2);
        QCOMPARE(nav.top()->properties().value(QStringLiteral("message")).toString(),
                 QStringLiteral("The application will be closed. Do you want to continue?"));
        nav.top()->trigger(answer);
        if (answer == QLatin1String("no")) {
            // Answering no removes only the question and uncovers the settings screen that was
            // open before.
            QCOMPARE(nav.depth(), 1);
            QVERIFY(topSource().endsWith(QStringLiteral("pages/SettingsScreen.qml")));
            QVERIFY(exits.isEmpty());
        } else {
            // Comparing the whole list also shows that the application is ended once, with code 0.
            QCOMPARE(exits, QList<int>{0});
        }
    }

    // The box takes 45% of the height in landscape, 486 of 1080, but 36% in portrait, 691.2 of
    // 1920. Its width is 45% of the window in both.
    void theQmlPadDrivenOffscreen_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("boxHeight");
        QTest::newRow("landscape") << 1920 << 1080 << 1080 * 0.45;
        QTest::newRow("portrait") << 1080 << 1920 << 1920 * 0.36;
    }
    void theQmlPadDrivenOffscreen() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, boxHeight);
        // Declared before the engine, so it is destroyed after it and the storage outlasts the QML
        // that reads from it.
        TestWorld world;
        // The settings screen reads secure records; they stay in memory here.
        world.withSecureStorage();
        holdStaffPin(QStringLiteral("2468"));
        QQmlApplicationEngine engine;
        engine.load(KioskScreens::qml(QStringLiteral("Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        QVERIFY(window);
        window->resize(width, height);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The sizes checked below follow from these metrics, and the resize may reach them only
        // through later events.
        QTRY_COMPARE(ScreenMetrics::instance().width(), double(width));

        NavigationService& nav = GVariables::navigator();
        nav.open(KioskScreens::splashScreen());
        auto dialog = GVariables::dialogService().showPinScreenDialog();
        QQuickItem* root = window->contentItem();
        QTRY_VERIFY(itemNamed(root, QStringLiteral("pinKey_Send")));
        // Looks the item up anew for each tap and waits for the screen to settle, so the click
        // lands on its final centre and not on a spot it is still moving through. A failed check
        // in here ends only the lambda, though Qt Test still records it.
        const auto tap = [&](const QString& name) {
            QQuickItem* item = itemNamed(root, name);
            QVERIFY2(item, qPrintable(name));
            QVERIFY(waitForSettledScreen());
            QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        };
        // Use it only for items already known to exist, since the lookup result is used directly.
        const auto text = [&](const QString& name) { return itemNamed(root, name)->property("text").toString(); };

        QQuickItem* box = itemNamed(root, QStringLiteral("pinContentBox"));
        QCOMPARE(box->width(), width * 0.45);
        QCOMPARE(box->height(), boxHeight);
        // Keys are 5.5% of the window height: 59.4 in landscape and 105.6 in portrait. QCOMPARE
        // compares doubles with a tolerance, so rounding in these products does no harm.
        QCOMPARE(itemNamed(root, QStringLiteral("pinKey_1"))->height(), height * 0.055);
        QVERIFY(itemNamed(root, QStringLiteral("pinHint"))->isVisible());
        QCOMPARE(text(QStringLiteral("pinHint")), QStringLiteral("Staff PIN"));

        tap(QStringLiteral("pinKey_Send"));
        QTRY_COMPARE(text(QStringLiteral("pinError")), QStringLiteral("Please enter the pin"));
        tap(QStringLiteral("pinKey_2"));
        tap(QStringLiteral("pinKey_4"));
        QTRY_COMPARE(text(QStringLiteral("pinEntry")), QStringLiteral("\u2022\u2022"));
        // The hint stands in for the entry only while the field is empty.
        QVERIFY(!itemNamed(root, QStringLiteral("pinHint"))->isVisible());
        tap(QStringLiteral("pinEyeButton"));
        QTRY_COMPARE(text(QStringLiteral("pinEntry")), QStringLiteral("24"));
        tap(QStringLiteral("pinKey_x"));
        QTRY_COMPARE(text(QStringLiteral("pinEntry")), QStringLiteral("2"));
        tap(QStringLiteral("pinKey_9"));
        tap(QStringLiteral("pinKey_Send"));
        // After x removed the 4, the field held 2; the added 9 makes 29, which is not 2468.
        QTRY_COMPARE(text(QStringLiteral("pinError")), QStringLiteral("Pin is not correct"));
        QCOMPARE(text(QStringLiteral("pinEntry")), QString());
        // A tap on the card (its top edge, above the field) is not a tap outside.
        QQuickItem* card = itemNamed(root, QStringLiteral("pinCard"));
        QVERIFY(waitForSettledScreen());
        QTest::mouseClick(window, Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 2, 4)).toPoint());
        QVERIFY(!dialog.isReady());

        // The entry is still uncovered from the earlier tap, and the wrong PIN did not change
        // that. This tap covers it again, so the four digits show as dots.
        tap(QStringLiteral("pinEyeButton"));
        for (const char* key : {"pinKey_2", "pinKey_4", "pinKey_6", "pinKey_8"}) tap(QLatin1String(key));
        QTRY_COMPARE(text(QStringLiteral("pinEntry")), QStringLiteral("\u2022\u2022\u2022\u2022"));
        tap(QStringLiteral("pinKey_Send"));
        QTRY_VERIFY(dialog.isReady());
        QTRY_VERIFY(itemNamed(root, QStringLiteral("settingsScreen")));
        // The settings screen may appear before the pad is gone, so both are awaited; a leftover
        // pad could take the next click.
        QTRY_VERIFY(!itemNamed(root, QStringLiteral("pinKeypad")));
        // The settings screen's close icon works, once the page is laid out and drawn.
        QVERIFY(waitForDrawnFrame(window));
        tap(QStringLiteral("settingsCloseButton"));
        // Closing the settings screen leaves only the splash screen opened at the start.
        QTRY_COMPARE(nav.depth(), 1);
    }

private:
    // Its address is handed to registerTypes, so it is a member that lives as long as the test
    // object.
    WindowsMain m_root;
};

KIOSK_TEST(PinScreenTest)
#include "tst_pinscreen.moc"
