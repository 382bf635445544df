/*
 * Runs SettingsViewModel against stored records, scripted servers and a fake printer bus, then
 * compares what the form shows, stores, logs and opens. Most cases build a SettingsFixture, seed
 * its preferences and in-memory secure records, and only then load or open the form, because the
 * load reads what is stored at that moment. Results are read back from the form's fields, the
 * route stack, the recorded log and the shared settings state reached through GVariables. Tasks
 * that end by themselves are waited for in place, while a save that waits for a dialog is kept as
 * a running task so the case can answer the dialog.
 */
#include "../state/FakePrinterDiscovery.h"
#include "SettingsFixture.h"
#include "TestMain.h"
#include "core/Functions.h"
#include "db/Database.h"
#include "models/DeviceInfoModel.h"
#include "ui/DialogService.h"
#include "ui/PinScreen.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

// The save case compares the dumped record with this text as a string, so the order of the keys
// and the missing spaces count as much as the values. The port is text here, and there is no
// password key.
const QString storedForm = QStringLiteral(
    "{\"messageServerAddress\":\"10.0.0.5\",\"username\":\"pda\",\"applicationName\":\"plomet\",\"ticketType\":\"Ticket\","
    "\"departmentName\":\"Restaurant\",\"terminalName\":\"Server\",\"masterUser\":\"owner@example.test\",\"messagePort\":\"9000\"}");

// The form record as an earlier save left it, with keys taken out or added.
void storeForm(SettingsFixture& f, const QStringList& without, const Json& extra = Json::object()) {
    // Extra keys go in after the removals, so a key named in both lists ends up present with its
    // extra value. The wait at the end ensures the record is stored before a form starts to load.
    Json form = JsonRead::parse(storedForm);
    for (const QString& key : without) form.erase(key.toStdString());
    for (auto it = extra.begin(); it != extra.end(); ++it) form[it.key()] = it.value();
    waitForTask(f.preferences().setSettingsJson(form));
}

// The texts come in the order of fields(), so comparisons are by position: a field moved on the
// form changes the expected lists even if its value is right.
QStringList texts(const SettingsViewModel& form) {
    QStringList all;
    for (SettingsFormField* field : form.fields()) all << field->text();
    return all;
}

// Same order as texts(). A field without a complaint gives an empty string, which keeps the list
// at full length.
QStringList messages(const SettingsViewModel& form) {
    QStringList all;
    for (SettingsFormField* field : form.fields()) all << field->errorText();
    return all;
}

// Writes straight into the secure records and leaves the settings state alone, so the values reach
// a form or the state only through a read of the storage. An absent optional stays absent in the
// model that is dumped. The id 500 is checked again by the case that loads the local settings.
void storeDevice(SettingsFixture& f, const std::optional<QString>& printerType, const std::optional<bool>& printReceipt) {
    DeviceInfoModel device;
    device.id = 500;
    device.printerType = printerType;
    device.printReceipt = printReceipt;
    f.secure().records.insert(QStringLiteral("deviceInfo"), JsonRead::dump(device.toJson()));
}

// The second and fourth values are the same for each printer made here, so two printers in a case
// differ only by name and product.
UsbPrinterDevice printer(const char* name, const char* product) {
    return {QString::fromLatin1(name), QStringLiteral("1208"), QString::fromLatin1(product), QStringLiteral("1-4")};
}

}  // namespace

// The settings form: filling it from the stored records, its checks, saving it, the demo
// account, loading the local settings, the printer box and drop-down, Close App and the update
// check's failures.
class SettingsViewModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before the case of the same name, once per row set. The rows pin down the
    // fill order: a missing key ends the fill, what was read before it stays, and one event is
    // logged. Without departmentName the user, password, application, ticket type and address are
    // shown, but terminal, department, port and e-mail stay blank.
    void theFormFillsFromTheStoredValues_data() {
        QTest::addColumn<QStringList>("without");       // keys missing from the stored form
        QTest::addColumn<QString>("legacyPassword");    // "password" in the form record (empty: none)
        QTest::addColumn<QString>("securePassword");    // the secure record (empty: none)
        QTest::addColumn<QStringList>("shown");         // the fields in screen order
        QTest::addColumn<int>("logged");
        // Screen order: user, password, application, terminal, department, ticket type, address, port, e-mail, serial.
        const QStringList all{"pda", "pw-secure", "plomet", "Server", "Restaurant", "Ticket", "10.0.0.5", "9000", "owner@example.test", ""};
        QTest::newRow("everything") << QStringList{} << "" << "pw-secure" << all << 0;
        // With no secure record, the password kept inside the form record is the one shown.
        QTest::newRow("password of an earlier version")
            << QStringList{} << "pw-old" << ""
            << QStringList{"pda", "pw-old", "plomet", "Server", "Restaurant", "Ticket", "10.0.0.5", "9000", "owner@example.test", ""} << 0;
        QTest::newRow("the secure record wins") << QStringList{} << "pw-old" << "pw-secure" << all << 0;
        QTest::newRow("no password at all")
            << QStringList{} << "" << ""
            << QStringList{"pda", "", "plomet", "Server", "Restaurant", "Ticket", "10.0.0.5", "9000", "owner@example.test", ""} << 0;
        // The missing e-mail costs only its own field: the port is still filled, although one
        // event is logged.
        QTest::newRow("no account e-mail")
            << QStringList{"masterUser"} << "" << "pw-secure"
            << QStringList{"pda", "pw-secure", "plomet", "Server", "Restaurant", "Ticket", "10.0.0.5", "9000", "", ""} << 1;
        // The address is filled ahead of the user name, so it is the one value left. The password
        // stays blank too, even though its secure record exists.
        QTest::newRow("no user name stops at it")
            << QStringList{"username"} << "" << "pw-secure" << QStringList{"", "", "", "", "", "", "10.0.0.5", "", "", ""} << 1;
        QTest::newRow("no department stops at it")
            << QStringList{"departmentName"} << "" << "pw-secure"
            << QStringList{"pda", "pw-secure", "plomet", "", "", "Ticket", "10.0.0.5", "", "", ""} << 1;
    }
    void theFormFillsFromTheStoredValues() {
        QFETCH(QStringList, without);
        QFETCH(QString, legacyPassword);
        QFETCH(QString, securePassword);
        QFETCH(QStringList, shown);
        QFETCH(int, logged);
        SettingsFixture f;
        storeForm(f, without, legacyPassword.isEmpty() ? Json::object() : Json{{"password", legacyPassword.toStdString()}});
        if (!securePassword.isEmpty()) f.secure().records.insert(QStringLiteral("settingsPassword"), securePassword);
        // A load with nothing stored leaves this status true, as the next case shows, so the false
        // checked below depends on the value stored here. The write has to finish without
        // suspending, since nothing waits for it.
        QVERIFY(f.preferences().setLogStatus(false).isReady());
        GVariables::settingProvider().setInAdOrHome(false);

        SettingsViewModel form;
        waitForTask(form.initSettingsFromLocal());
        QCOMPARE(texts(form), shown);
        // Only events of this stage are counted, so an entry logged under another stage does not
        // disturb the number.
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Init Settings From DB")).size(), logged);
        QVERIFY(!GVariables::settingProvider().logStatus());
        QVERIFY(!loggedPassword(f, securePassword));
    }

    // Having no form record at all is an ordinary first start: ten blank fields and no log entry,
    // unlike a record that lacks a key, which is logged.
    void withoutStoredSettingsTheFormStaysEmpty() {
        SettingsFixture f;
        SettingsViewModel form;
        waitForTask(form.initSettingsFromLocal());
        QCOMPARE(texts(form), QStringList(10, QString()));
        QVERIFY(f.log().events.isEmpty());
        QVERIFY(GVariables::settingProvider().logStatus());
    }

    // Two things are followed here: the inAdOrHome flag, which comes after a delay, and the holds
    // behind stopCountDown(), which stays true as long as one holder is left.
    void theIdleCountdownIsHeldOnlyWhileTheScreenStays() {
        SettingsFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        settings.setInAdOrHome(false);
        RouteHandle* route = GVariables::navigator().top();
        SettingsViewModel form;
        form.setRoute(route);
        // Route and delay are set before the load, so both are in force when it runs. The 40 ms
        // are long enough to see the flag still off right after the load and short enough for the
        // wait that follows.
        form.inAdOrHomeDelayMs = 40;
        waitForTask(form.initSettingsFromLocal());
        QVERIFY(!settings.inAdOrHome());
        QTRY_VERIFY(settings.inAdOrHome());
        QVERIFY(settings.stopCountDown());  // the screen's own hold

        // Leaving releases inAdOrHome right after the current event, and the screen's own hold
        // at once; another holder's hold (the failing message-server check) stays.
        CountdownHold check = settings.holdCountDown(CountdownHolder::MessageServerCheck);
        route->close();
        QVERIFY(settings.inAdOrHome());
        QTRY_VERIFY(!settings.inAdOrHome());
        QVERIFY(settings.stopCountDown());
        // Once this holder lets go the countdown may run again. That also proves the closed screen
        // gave up its own hold, because otherwise stopCountDown() would still be true here.
        check.release();
        QVERIFY(!settings.stopCountDown());

        // A screen that goes before the delay never holds it.
        RouteHandle* next = GVariables::navigator().open(KioskScreens::settingsScreen(true, false));
        SettingsViewModel brief;
        brief.setRoute(next);
        brief.inAdOrHomeDelayMs = 40;
        // The load is complete before the route closes, so the delay is still running when the
        // screen goes. The wait below is three times the 40 ms, so a late hold would have shown.
        waitForTask(brief.initSettingsFromLocal());
        next->close();
        QTest::qWait(120);  // past the delay: the closed screen's hold never comes
        QVERIFY(!settings.inAdOrHome());
    }

    void saveChecksEveryFieldFirst_data() {
        // The first column is the name of a property of the form, not a label, so it must match
        // the property exactly.
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("terminal name") << "terminalName" << "Please enter the Terminal Name";
        QTest::newRow("the hidden password") << "password" << "Please enter the Velmo Pos Password";
        QTest::newRow("port") << "port" << "Please enter the Port";
        QTest::newRow("address") << "messageServerAddress" << "Please enter the Message Server Address";
    }
    // Starts from a completely filled form and blanks one field per row, so the one message
    // expected can only come from that field.
    void saveChecksEveryFieldFirst() {
        QFETCH(QString, empty);
        QFETCH(QString, message);
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        // An unknown property name yields an invalid variant and so a null pointer, which the next
        // check reports before the field is used.
        auto* field = form.property(empty.toLatin1().constData()).value<SettingsFormField*>();
        QVERIFY(field);
        field->setText(QString());
        waitForTask(form.saveSettings());
        QCOMPARE(field->errorText(), message);
        // Joining the messages of the whole form gives exactly this one text only if the other
        // fields have none.
        QCOMPARE(messages(form).join(QString()), message);  // no other field complains
        // The checks come before the first write: neither the form record nor the user flag exists
        // after a refused save, and no dialog was opened over the screen.
        QVERIFY(!f.preferences().getSettingJson());
        QVERIFY(!f.preferences().getUserAvailable());
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});

        // The message stands until the next check.
        field->setText(QStringLiteral("1"));
        // The digit is a value each row accepts, including the port, which would drop a letter and
        // stay empty.
        QCOMPARE(field->errorText(), message);
        QVERIFY(form.validateAll());
        QVERIFY(field->errorText().isEmpty());
    }

    // The check goes through the whole form and does not stop at the first empty field. The last
    // two entries, e-mail and serial number, are read-only and may be blank, so they get no
    // message.
    void anEmptyFormFailsEveryEditableField() {
        SettingsFixture f;
        SettingsViewModel form;
        QVERIFY(!form.validateAll());
        QCOMPARE(messages(form), (QStringList{"Please enter the Velmo Pos Username", "Please enter the Velmo Pos Password",
                                              "Please enter the Velmo Pos Application", "Please enter the Terminal Name",
                                              "Please enter the Department", "Please enter the Ticket Type",
                                              "Please enter the Message Server Address", "Please enter the Port", "", ""}));
    }

    // A plain save rewrites the form record and the password, and leaves the connection record as
    // it was.
    void saveStoresTheFormButNotTheConnection() {
        SettingsFixture f;
        storeForm(f, {}, Json{{"password", "pw-old"}});  // an earlier version's record, password inside
        f.secure().records.insert(QStringLiteral("terminalModel"), QStringLiteral("{\"old\":true}"));
        SettingsViewModel form;
        waitForTask(form.initSettingsFromLocal());
        form.password()->setText(QStringLiteral("pw-new"));
        form.terminalName()->setText(QStringLiteral("Kiosk 2"));

        // The task is not waited for here: it ends only after the dialog is answered, and the
        // answer comes from this same function, so waiting now would never return.
        auto saving = form.saveSettings();
        QTRY_COMPARE(SettingsFixture::stack().last(), QStringLiteral("MessageDialog"));
        QCOMPARE(SettingsFixture::top()->properties().value(QStringLiteral("title")).toString(), QStringLiteral("Saved"));
        QCOMPARE(SettingsFixture::topMessage(), QStringLiteral("Successfully saved"));
        QVERIFY(!saving.isReady());  // waits for the dialog
        SettingsFixture::top()->trigger(QStringLiteral("ok"));
        QTRY_VERIFY(saving.isReady());

        // One comparison shows two things: only the terminal name changed, and the old password
        // key is gone from the record. The quotes in the replaced text matter, because a bare
        // Server would also match inside messageServerAddress.
        QCOMPARE(JsonRead::dump(*f.preferences().getSettingJson()), QString(storedForm).replace(QStringLiteral("\"Server\""), QStringLiteral("\"Kiosk 2\"")));
        QCOMPARE(f.secure().records.value(QStringLiteral("settingsPassword")), QStringLiteral("pw-new"));
        QVERIFY(f.preferences().getUserAvailable());
        // Still the seeded text, so the save did not touch the connection record.
        QCOMPARE(f.secure().records.value(QStringLiteral("terminalModel")), QStringLiteral("{\"old\":true}"));
    }

    // With these arguments the save finishes without an answer from anyone, so the task becomes
    // ready by itself and the settings screen is still the only route.
    void aDownloadsSaveWritesTheConnectionWithoutADialog() {
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        // The field is read-only for the user, but code can still set it. The stored terminal's
        // masterUser is compared with this value below.
        form.licenseEmail()->setText(SettingsFixture::email);
        auto saving = form.saveSettings(false, SaveDialog::webDownloadButton);
        QTRY_VERIFY(saving.isReady());
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        const TerminalModel terminal = *f.storedTerminal();
        // The form keeps the port as text, whereas the terminal record holds it as a number.
        QCOMPARE(terminal.messagePort, std::optional<qint64>(f.server.port()));
        QCOMPARE(terminal.masterUser, SettingsFixture::email);
        QCOMPARE(terminal.password, SettingsFixture::password);
        QVERIFY(f.preferences().getUserAvailable());
    }

    void digitsOnlyFieldsDropEveryOtherCharacter() {
        SettingsViewModel form;
        // Kept are 9, 0, 0 and 1, giving 9001. The letter, the space and the dash go, and so does
        // U+0661, an Arabic-Indic digit that QChar::isDigit() would accept, so the filter has to
        // be limited to the ASCII digits.
        form.port()->setText(QStringLiteral("9a0\u0661 0-1"));
        QCOMPARE(form.port()->text(), QStringLiteral("9001"));
        // The same kind of text passes unchanged in a field that is not limited to digits.
        form.terminalName()->setText(QStringLiteral("Kiosk 9a"));
        QCOMPARE(form.terminalName()->text(), QStringLiteral("Kiosk 9a"));
        QVERIFY(form.password()->hidden());
        QVERIFY(form.licenseEmail()->readOnly() && form.serialNo()->readOnly());
        QVERIFY(form.port()->digitsOnly());
    }

    void theDemoMenuFillsEightFieldsFromTheSettings_data() {
        QTest::addColumn<bool>("configured");
        QTest::newRow("shipped defaults") << false;
        QTest::newRow("configured") << true;
    }
    // Filling in the demo account changes the form only. The preferences and the secure records
    // must still be empty afterwards, since storing is left to a save.
    void theDemoMenuFillsEightFieldsFromTheSettings() {
        QFETCH(bool, configured);
        SettingsFixture f;
        if (configured) {
            // Environment variables belong to the whole process. They are set before setDemoInfo()
            // reads the settings and removed before the first comparison, because a failed
            // comparison returns at once and would leave them set for later cases.
            qputenv("KIOSK_DEMO_MESSAGESERVERADDRESS", "demo.example.test");
            qputenv("KIOSK_DEMO_PASSWORD", "demo-password");
            qputenv("KIOSK_DEMO_TERMINALNAME", "Demo Kiosk");
        }
        SettingsViewModel form;
        // These two fields are not part of the demo data. They get values of their own so that the
        // comparison shows they were left alone.
        form.licenseEmail()->setText(QStringLiteral("kept@example.test"));
        form.serialNo()->setText(QStringLiteral("SERIAL"));
        form.setDemoInfo();
        qunsetenv("KIOSK_DEMO_MESSAGESERVERADDRESS");
        qunsetenv("KIOSK_DEMO_PASSWORD");
        qunsetenv("KIOSK_DEMO_TERMINALNAME");
        // Without the variables, address and password come out blank and the terminal is Server;
        // the fields not overridden have the same values in both rows.
        const QString address = configured ? QStringLiteral("demo.example.test") : QString();
        const QString password = configured ? QStringLiteral("demo-password") : QString();
        const QString terminal = configured ? QStringLiteral("Demo Kiosk") : QStringLiteral("Server");
        QCOMPARE(texts(form), (QStringList{"pda", password, "plomet", terminal, "Restaurant", "Ticket", address, "9000",
                                           "kept@example.test", "SERIAL"}));
        QVERIFY(!f.preferences().getSettingJson());
        QVERIFY(f.secure().records.isEmpty());
    }

    // Goes through four states of the store in turn: nothing stored, everything stored, the
    // printer removed, and a broken device record. Each step builds on the one before, so the
    // order matters.
    void theLocalSettingsLoadIntoTheSettingsState() {
        SettingsFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        // An empty settings table is not an error: the load answers false and leaves the settings
        // model unset.
        QVERIFY(!waitForTask(SettingsViewModel::getSettingFromDb()));
        QVERIFY(!settings.settingsModel());

        Database& db = *waitForTask(GVariables::dbHelper().getDatabase());
        // Two rows for the same account with different currencies, so the check below can tell
        // which one was taken: EUR from row 2, not GBP from row 1.
        db.insert(db.settingsTable(), SettingsTableData{.id = 1, .masterUserId = 7, .currency = QStringLiteral("GBP")});
        db.insert(db.settingsTable(), SettingsTableData{.id = 2, .masterUserId = 7, .currency = QStringLiteral("EUR"),
                                                        .restaurantName = QStringLiteral("Corner"), .backgroundColor = QStringLiteral("FFFFFF"),
                                                        .sendReceipt = true});
        storeDevice(f, QStringLiteral("usb"), true);
        const UsbPrinterDevice chosen = printer("TM-T20", "514");
        QVERIFY(waitForTask(f.preferences().setUsbPrinterDevice(chosen)));
        // Created after the seeding, so the four notifications counted below come from the load
        // alone.
        QSignalSpy notified(&settings, &SettingProvider::changed);

        QVERIFY(waitForTask(SettingsViewModel::getSettingFromDb()));
        QCOMPARE(settings.settingsModel()->generalSettings.currency, std::optional<QString>(QStringLiteral("EUR")));  // the last row
        QCOMPARE(settings.settingsModel()->generalSettings.restaurantName, std::optional<QString>(QStringLiteral("Corner")));
        QCOMPARE(settings.settingsModel()->kioskThemeSettings.kioskTheme->backgroundColor, std::optional<QString>(QStringLiteral("FFFFFF")));
        QCOMPARE(settings.deviceInfo()->id, std::optional<qint64>(500));
        QCOMPARE(settings.selectedPrinter(), std::optional(chosen));
        QCOMPARE(notified.size(), 4);  // device record, receipt flag, settings, printer

        // No stored printer leaves the chosen one.
        QVERIFY(f.preferences().remove(SPService::usbPrinterDeviceKey));
        QVERIFY(waitForTask(SettingsViewModel::getSettingFromDb()));
        QCOMPARE(settings.selectedPrinter(), std::optional(chosen));

        // An unreadable device record fails the load and is logged.
        f.secure().records.insert(QStringLiteral("deviceInfo"), QStringLiteral("not json"));
        // Unlike the empty table, which gives false, a broken record makes the task fail, and
        // failureOf() hands back the text of that failure.
        QVERIFY(!failureOf(SettingsViewModel::getSettingFromDb()).isEmpty());
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Get Settings From DB")).size(), 1);
    }

    // The box is shown only for a USB printer, in capitals or not, together with a receipt flag
    // that is present and true. A missing part counts as no, and a record that cannot be read
    // gives Failed, which is kept apart from Empty.
    void thePrinterBoxRule_data() {
        QTest::addColumn<QString>("record");  // printer type and receipt flag, "none" or "broken"
        QTest::addColumn<int>("box");
        const int empty = int(SettingsViewModel::PrinterBox::Empty);
        const int shown = int(SettingsViewModel::PrinterBox::Shown);
        QTest::newRow("no device record") << "none" << empty;
        QTest::newRow("usb, receipts") << "usb true" << shown;
        QTest::newRow("USB in capitals, receipts") << "USB true" << shown;
        QTest::newRow("usb, no receipts") << "usb false" << empty;
        QTest::newRow("usb, receipt flag missing") << "usb -" << empty;
        QTest::newRow("network, receipts") << "network true" << empty;
        QTest::newRow("no printer type") << "- true" << empty;
        QTest::newRow("unreadable record") << "broken" << int(SettingsViewModel::PrinterBox::Failed);
    }
    // Each row is a small text: two words are the printer type and the receipt flag, and a dash
    // means the value is absent. The single word none falls through both branches, so nothing is
    // stored.
    void thePrinterBoxRule() {
        QFETCH(QString, record);
        QFETCH(int, box);
        SettingsFixture f;
        const QStringList parts = record.split(QLatin1Char(' '));
        if (record == QLatin1String("broken")) {
            // This is valid JSON but an array where the record is an object, so the failure arises
            // from the shape and not from the parsing.
            f.secure().records.insert(QStringLiteral("deviceInfo"), QStringLiteral("[1]"));
        } else if (parts.size() == 2) {
            storeDevice(f, parts[0] == QLatin1String("-") ? std::nullopt : std::optional(parts[0]),
                        parts[1] == QLatin1String("-") ? std::nullopt : std::optional(parts[1] == QLatin1String("true")));
        }
        SettingsViewModel form;
        // Opening does not wait for the device record to be read, which is why the result is
        // polled for.
        form.open();
        QTRY_COMPARE(int(form.printerBox()), box);
        QCOMPARE(form.printerBoxVisible(), box == int(SettingsViewModel::PrinterBox::Shown));
        QCOMPARE(form.printerBoxError().isEmpty(), box != int(SettingsViewModel::PrinterBox::Failed));
    }

    // The form is opened once and not again: the box has to appear through the change in the
    // settings state.
    void theBoxFollowsANewDeviceRecord() {
        SettingsFixture f;
        SettingsViewModel form;
        form.open();
        QTest::qWait(20);  // without a device record the box stays hidden once the form has read it
        QVERIFY(!form.printerBoxVisible());
        storeDevice(f, QStringLiteral("usb"), true);
        // Storing the record does not tell the settings state about it. Reading it back and
        // passing it to setDeviceInfo() is what makes the state change.
        GVariables::settingProvider().setDeviceInfo(*waitForTask(GVariables::secureStorage().getDeviceInfoModel()));
        QTRY_VERIFY(form.printerBoxVisible());
    }

    // Separates the printer that is shown from the one that is chosen: the drop-down may show the
    // first one found while selectedPrinter() is still empty.
    void theDropDownShowsTheChosenOrTheFirstPrinter() {
        SettingsFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        auto bus = std::make_shared<FakePrinterDiscovery>();
        // The state and this case share the fake bus, so the case can report printers while the
        // scan is running. It is put in place before the scan starts.
        settings.setPrinterDiscovery(bus);
        settings.printerScanDurationMs = 60;
        SettingsViewModel form;
        form.open();
        // An index of -1 means no entry of the list is shown, here because nothing was found and
        // nothing is chosen.
        QCOMPARE(form.shownPrinterIndex(), -1);
        QVERIFY(form.shownPrinterName().isEmpty());

        form.scanPrinters();
        QVERIFY(settings.printerScanning());
        bus->report(printer("TM-T20", "514"));
        bus->report(printer("TM-T88", "515"));
        QCOMPARE(form.printerNames(), (QStringList{"TM-T20", "TM-T88"}));
        // Found but not picked: the first shows, no printer is chosen for receipts.
        QCOMPARE(form.shownPrinterIndex(), 0);
        QCOMPARE(form.shownPrinterName(), QStringLiteral("TM-T20"));
        QVERIFY(!settings.selectedPrinter());
        QTRY_VERIFY(!settings.printerScanning());

        // The index counts from zero, so 1 is the second printer reported. The choice is checked
        // both in the settings state and in the preferences, where a later start can read it.
        form.choosePrinter(1);
        QTRY_COMPARE(settings.selectedPrinter(), std::optional(printer("TM-T88", "515")));
        QCOMPARE(f.preferences().getUsbPrinterDevice(), std::optional(printer("TM-T88", "515")));
        QCOMPARE(form.shownPrinterIndex(), 1);
        form.choosePrinter(7);  // not in the list: nothing changes
        QCOMPARE(form.shownPrinterIndex(), 1);

        // A chosen printer the scan has not found (yet) still shows by name.
        settings.setSelectedPrinter(printer("Stored", "9"));
        // The name comes from the chosen printer itself, not from the list, so it can be shown
        // even though the index says it is not among the entries.
        QCOMPARE(form.shownPrinterIndex(), -1);
        QCOMPARE(form.shownPrinterName(), QStringLiteral("Stored"));
    }

    void closeAppOnFirstSetupAsksOnly() {
        SettingsFixture f;
        QList<int> exits;
        // Replaces the real end of the process with a list of exit codes; otherwise answering yes
        // would end the test run. The function keeps a reference to a local list, so it may only
        // be called while this case is running.
        GVariables::functions().processEnder = [&exits](int code) { exits.append(code); };
        SettingsViewModel form;
        form.closeApp(true);
        QCOMPARE(SettingsFixture::topMessage(), QStringLiteral("The application will be closed. Do you want to continue?"));
        SettingsFixture::top()->trigger(QStringLiteral("no"));
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        form.closeApp(true);
        SettingsFixture::top()->trigger(QStringLiteral("yes"));
        // Exactly one exit code also proves that the earlier no ended nothing.
        QCOMPARE(exits, QList<int>{0});
    }

    // Outside the first setup the same question comes only after the PIN pad, and the application
    // still does not end until it is answered with yes.
    void closeAppOtherwiseNeedsTheStaffPin() {
        SettingsFixture f;
        QList<int> exits;
        GVariables::functions().processEnder = [&exits](int code) { exits.append(code); };
        DeviceInfoModel device;
        device.kioskPassword = QStringLiteral("2468");
        GVariables::settingProvider().setDeviceInfo(device);
        SettingsViewModel form;
        form.closeApp(false);
        QCOMPARE(SettingsFixture::stack().last(), QStringLiteral("PinScreenDialog"));
        // The dialog carries its pad as a route property of plain QObject type. The cast gives
        // null if it is missing or of another type, and the check below stops the case before a
        // key is pressed.
        auto* pad = qobject_cast<PinScreen*>(SettingsFixture::top()->properties().value(QStringLiteral("pad")).value<QObject*>());
        QVERIFY(pad && pad->canExit());
        // One key at a time, as on the screen; the digits make up the kioskPassword set above and
        // Send submits them.
        for (const char* key : {"2", "4", "6", "8", "Send"}) pad->press(QLatin1String(key));
        QTRY_COMPARE(SettingsFixture::topMessage(), QStringLiteral("The application will be closed. Do you want to continue?"));
        QVERIFY(exits.isEmpty());
        SettingsFixture::top()->trigger(QStringLiteral("yes"));
        QCOMPARE(exits, QList<int>{0});
    }

    void aFailedUpdateCheckIsLoggedAndShown() {
        SettingsFixture f;
        LoopbackHttpServer updates;
        updates.listen();
        // The version file answers with status 503, so the check reaches a server and fails on its
        // answer, not on the connection.
        updates.script(QStringLiteral("/plomet_releases/version/version.json"), HttpReply::text("down", 503));
        qputenv("KIOSK_UPDATE_BASEURL", updates.url().toString().toUtf8());
        waitForTask(SettingsViewModel::checkKioskAppVersionUpdate(true));
        // Removed before the comparisons, which return from the function when they fail, so the
        // address of this short-lived server does not reach later cases.
        qunsetenv("KIOSK_UPDATE_BASEURL");
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Plomet Update Error")).size(), 1);
        QCOMPARE(SettingsFixture::topMessage(), QStringLiteral("Error"));
    }

    // An error that contains the known phrase for a cut-off answer is replaced by the plain word
    // Error, wherever the phrase stands in the text. The match is case-sensitive, and any other
    // text is shown as it is.
    void theErrorDialogsText_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cut-off answer") << "FormatException: Unexpected end of input (at character 1)" << "Error";
        QTest::newRow("any other") << "Kiosk limit reached" << "Kiosk limit reached";
        QTest::newRow("lower case is another text") << "unexpected end of input" << "unexpected end of input";
    }
    void theErrorDialogsText() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QCOMPARE(SettingsViewModel::dialogTextOf(error), shown);
    }

    void theVersionLineWaitsForTheVersion() {
        SettingsFixture f;
        // The version belongs to the whole application, so it is remembered here and put back at
        // the end for the cases that follow.
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString());
        // Without a version the whole line is empty, rather than a label with nothing behind it.
        QVERIFY(SettingsViewModel().versionLine().isEmpty());
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4"));
        QCOMPARE(SettingsViewModel().versionLine(), QStringLiteral("Version: 2.3.4"));
        QCoreApplication::setApplicationVersion(version);
    }

private:
    // Searches the error text of each recorded event, treating an event without one as empty. A
    // match anywhere in the text counts, so a password inside a longer message is found too.
    static bool loggedPassword(const SettingsFixture& f, const QString& password) {
        // Each string contains the empty string, so without this line a row with no secure
        // password would be reported as a leak as soon as one event was logged.
        if (password.isEmpty()) return false;
        for (const LogModel& e : f.log().events)
            if (e.error.value_or(QString()).contains(password)) return true;
        return false;
    }
};

// The generated moc code is included after the class because a Q_OBJECT class defined in a .cpp is
// visible only here; without it the meta-object code would be missing at link time.
KIOSK_TEST(SettingsViewModelTest)
#include "tst_settingsviewmodel.moc"
