/*
 * Runs the form's checkValidate() and the dialog service's showUpdateDbType() against doubles of
 * the message server and the cloud, then compares what is left in secure storage, the preferences,
 * the database, the route stack and the log. Every case builds a SettingsFixture before its form,
 * since form and helpers work on the services the fixture sets up. A case bends one double or one
 * stored value, waits for the task, and reads the stores afterwards. For failures, storedAccount()
 * and tableRows() take a snapshot beforehand, so that "nothing changed" is an equality check and
 * not a list of expected values.
 */
#include "SettingsFixture.h"
#include "TestMain.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "ui/DialogService.h"
#include "ui/SyncProgressModel.h"
#include "state/SettingProvider.h"

// Test data columns are stored by metatype, so addColumn() and QFETCH need one for this function
// type. The macro specialises a Qt template and therefore has to stand outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(std::function<void(SettingsFixture&)>)

namespace {

// The values a failed download must leave as they were: connection, token, e-mail, account id.
struct StoredAccount {
    // Terminal and token are the raw record texts, so a rewrite that changes even one field or its
    // formatting counts as a change. A missing record compares equal to an empty one.
    QString terminal;
    QString token;
    // Read as plain preference values, not through getLicenseEmail() and getMasterUserId(), so
    // that no conversion in those getters can hide a change.
    QVariant email;
    QVariant accountId;
    // QCOMPARE needs this operator. It compares member by member, but a failing comparison does
    // not tell which member differs.
    bool operator==(const StoredAccount&) const = default;
};

StoredAccount storedAccount(const SettingsFixture& f) {
    // The initialisers follow the member order of StoredAccount. The first two are both strings,
    // so swapping them would still compile.
    return {f.secure().records.value(QStringLiteral("terminalModel")), f.secure().records.value(QStringLiteral("tokenModel")),
            f.preferences().value(SPService::licenseEmailKey), f.preferences().value(SPService::masterUserIdKey)};
}

// Another account's values, as an earlier download would have left them.
void storeOldAccount(SettingsFixture& f) {
    // Application, department, terminal, user, password and port differ from what fill() enters,
    // so a partly overwritten record cannot look untouched. Address and ticket type are the same
    // as in a filled form and prove nothing on their own.
    const TerminalModel old({.applicationName = QStringLiteral("OldApp"),
                             .departmentName = QStringLiteral("Bar"),
                             .masterUser = QStringLiteral("old@example.test"),
                             .messageServer = QStringLiteral("127.0.0.1"),
                             .password = QStringLiteral("old-password"),
                             .messagePort = 1,
                             .terminalName = QStringLiteral("Old"),
                             .ticketType = QStringLiteral("Ticket"),
                             .userName = QStringLiteral("old")});
    // Written straight into the in-memory records, so the old account exists without any download
    // having run and without its side effects, such as a form record or a device record.
    f.secure().records.insert(QStringLiteral("terminalModel"), JsonRead::dump(old.toJson()));
    f.secure().records.insert(QStringLiteral("tokenModel"), QStringLiteral("{\"access_token\":\"old-token\"}"));
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling case runs on.
    QVERIFY(f.preferences().setValue(SPService::licenseEmailKey, QStringLiteral("old@example.test")));
    QVERIFY(f.preferences().setValue(SPService::masterUserIdKey, 7));
}

// Whether anything the kiosk logged holds the text.
bool loggedAnywhere(const RecordingLogService& log, const QString& text) {
    // The fields of one event are joined before the search, so a text split over two neighbouring
    // fields is found as well: a stage ending in "s3cr3t-" before a description starting with
    // "pass" would match. That errs on the strict side.
    for (const LogModel& e : log.events) {
        // Requests are searched in their dumped JSON form, so the text looked for must contain
        // nothing that JSON escapes, such as a quote or a backslash. The fixture's password meets
        // this.
        const QString all = e.stage + e.description + e.error.value_or(QString()) +
                            e.response.value_or(QString()) + (e.request ? JsonRead::dump(*e.request) : QString());
        if (all.contains(text)) return true;
    }
    return false;
}

// One text per settings row, followed by the number of categories as the last entry. With one
// settings row and two categories the list has two entries and ends in "2". Order matters when two
// such lists are compared, and of the categories only the count takes part.
QStringList tableRows() {
    QStringList rows;
    for (const SettingsTableData& row : waitForTask(GVariables::dbHelper().getSettingsFromDb())) rows << row.toString();
    rows << QString::number(waitForTask(GVariables::dbHelper().getCategoriesFromDb()).size());
    return rows;
}

}  // namespace

// The settings download as the settings screen runs it: the first steps (credentials, account
// e-mail, test ticket, account row), the cloud's part, and the end (form saved, heartbeat,
// basket, start again); and what a failure at each step leaves behind.
class SettingsDownloadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The success path from end to end. The order of the checks follows the task: once it has
    // ended the stores can be read at once, while the heartbeat has to be polled for.
    void aDownloadStoresTheNewAccountAndStartsAgain() {
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        ProductModel line;
        line.displayName = QStringLiteral("Cola");
        GVariables::basketProvider().addItemToBasket(line);

        waitForTask(form.checkValidate());

        // The fixture skips a step equal to the one before it and any step that is not above zero.
        // This list therefore demands that the state climbs from 1 to 13 without leaving one out
        // or going back.
        QCOMPARE(f.steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SplashScreen")});
        // fill() sets neither of these two fields, so their texts can only come from the download:
        // the e-mail from the message server's settings, the serial number from the fixture's
        // device number.
        QCOMPARE(form.licenseEmail()->text(), SettingsFixture::email);
        QCOMPARE(form.serialNo()->text(), QStringLiteral("kiosk-0042"));

        // The connection passed the test ticket and is the one stored.
        TerminalModel expected({.applicationName = QStringLiteral("KioskApp"),
                                .departmentName = QStringLiteral("Restaurant"),
                                .masterUser = SettingsFixture::email,
                                .messageServer = f.server.host(),
                                .password = SettingsFixture::password,
                                .messagePort = f.server.port(),
                                .terminalName = QStringLiteral("Kiosk 1"),
                                .ticketType = QStringLiteral("Ticket"),
                                .userName = QStringLiteral("kiosk")});
        QCOMPARE(f.storedTerminal(), std::optional(expected));
        // One terminal with one closed ticket: the connection was tried out with a single
        // registration, and the test ticket did not stay open.
        QCOMPARE(f.server.terminals.size(), 1);
        QCOMPARE(f.server.terminals.first().closedTickets.size(), 1);
        const TokenModel token = *waitForTask(GVariables::secureStorage().getToken());
        // Checked as one of the issued tokens and not as the only one, because the heartbeat after
        // the restart loads a token too.
        QVERIFY(f.server.issuedTokens.contains(token.accessToken.value_or(QString())));

        // The preferences and the form record.
        QCOMPARE(f.preferences().getLicenseEmail(), std::optional(SettingsFixture::email));
        QCOMPARE(f.preferences().getMasterUserId(), std::optional<qint64>(42));
        QVERIFY(f.preferences().getUserAvailable());
        const QString port = QString::number(f.server.port());
        // Compared as exact text, so key order and value types count: the port is a string here,
        // although TerminalModel holds it as a number. The record has no password; that goes to
        // secure storage under its own key, checked next.
        QCOMPARE(JsonRead::dump(*f.preferences().getSettingJson()),
                 QStringLiteral("{\"messageServerAddress\":\"127.0.0.1\",\"username\":\"kiosk\",\"applicationName\":\"KioskApp\","
                                "\"ticketType\":\"Ticket\",\"departmentName\":\"Restaurant\",\"terminalName\":\"Kiosk 1\","
                                "\"masterUser\":\"owner@example.test\",\"messagePort\":\"") + port + QStringLiteral("\"}"));
        QCOMPARE(f.secure().records.value(QStringLiteral("settingsPassword")), SettingsFixture::password);

        // The cloud's part: the device record and the tables.
        QCOMPARE(waitForTask(GVariables::secureStorage().getDeviceInfoModel())->id, std::optional<qint64>(500));
        QCOMPARE(waitForTask(GVariables::dbHelper().getSettingsFromDb()).size(), 1);
        QCOMPARE(waitForTask(GVariables::dbHelper().getCategoriesFromDb()).size(), 2);

        // The end: the heartbeat went out at once, the basket is empty.
        QTRY_COMPARE(f.cloudWorld.cloud.heartbeats, 1);
        QVERIFY(f.cloudWorld.cloud.kiosks.value(QStringLiteral("kiosk-0042")).contains("heartBeat"));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());

        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Check Validate (DB Update)")).size(), 0);
        QVERIFY(!loggedAnywhere(f.log(), SettingsFixture::password));
    }

    // The progress dialog opens on this download's first step: never on the last one's end,
    // whose media counters the settings state still holds.
    void theProgressDialogOpensOnTheFirstStepOfThisDownload() {
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        SettingProvider& settings = GVariables::settingProvider();
        // Leaves the shared state as a finished run would: step 13, its hint, and media counters
        // at 2 of 5. If the new download did not reset all of it before opening the dialog, the
        // first frame would show these values.
        settings.setCurrentDownload(13);
        settings.changeUpdateHintText(QStringLiteral("Almost Done"));
        settings.setMediaDownloading();
        settings.writeReceivedValue(2);
        settings.writeDownloadTotalMediaLength(QStringLiteral("5"));
        // The fixture also recorded the 13 set above. Without this the list compared at the end
        // would begin with it.
        f.steps.clear();

        // Not awaited yet: the call runs up to its first suspension and returns, by which time the
        // dialog must already be open. Waiting here would show only the final state.
        auto download = form.checkValidate();
        RouteHandle* dialog = GVariables::navigator().top();
        QVERIFY(dialog);
        QCOMPARE(dialog->source().fileName(), QStringLiteral("SyncProgressDialog.qml"));
        // The route carries the model as a plain QObject pointer inside a variant. The cast gives
        // null for a missing property or another type, which the next check catches.
        auto* progress = qobject_cast<SyncProgressModel*>(dialog->properties().value(QStringLiteral("progress")).value<QObject*>());
        QVERIFY(progress);
        QCOMPARE(progress->hint(), QStringLiteral("Getting Credentials"));
        QCOMPARE(progress->stepLabel(), QStringLiteral("1/13"));
        QVERIFY(!progress->mediaDownloading());
        // The task works on the form and on the fixture's services, so it has to be run to its end
        // before either goes out of scope.
        waitForTask(std::move(download));
        QCOMPARE(f.steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    }

    // Each row breaks one thing. The rows are built before any fixture exists, so their functions
    // capture nothing and receive the fixture when the case runs them.
    void aFailedDownloadShowsItsErrorAndKeepsTheOldValues_data() {
        using Spoil = std::function<void(SettingsFixture&)>;
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<QString>("shown");  // empty: any text
        // The expected number of "Check Validate (DB Update)" events. It is 0 for the token answer
        // without a token and the enrolment without success, which show a message without logging
        // that stage.
        QTest::addColumn<int>("logged");
        // Here the setting is answered with a null value; in the next row the message server does
        // not know it at all. The two must show different messages.
        QTest::newRow("no e-mail")
            << Spoil([](SettingsFixture& f) {
                   f.server.setFieldAnswer(QStringLiteral("getGlobalSetting"),
                                           MessageServerDouble::Json{{"data", {{"getGlobalSetting", {{"value", nullptr}}}}}});
               })
            << QStringLiteral("License Email Not Found") << 1;
        QTest::newRow("no e-mail setting") << Spoil([](SettingsFixture& f) { f.server.globalSettings.remove(QStringLiteral("UserName")); })
                                           << QStringLiteral("The answer holds no global setting \"UserName\"") << 1;
        QTest::newRow("test ticket refused")
            << Spoil([](SettingsFixture& f) { f.server.setFieldFault(QStringLiteral("createTerminalTicket"), MessageServerDouble::Fault::Error); })
            << QString() << 1;
        QTest::newRow("token answer without access token") << Spoil([](SettingsFixture& f) { f.server.grantWithoutToken = true; })
                                                           << QStringLiteral("The message server granted no access token for these settings.") << 0;
        // The form still enters the fixture's password, so changing the user list on the server is
        // enough to make the login fail.
        QTest::newRow("token refused") << Spoil([](SettingsFixture& f) { f.server.users = {{QStringLiteral("kiosk"), QStringLiteral("other")}}; })
                                       << QStringLiteral("The user name or password is incorrect.") << 1;
        QTest::newRow("enrolment without success")
            << Spoil([](SettingsFixture& f) { f.cloudWorld.cloud.enrolmentAnswer = CloudDouble::Json{{"id", 9}}; })
            << QStringLiteral("The cloud did not register this kiosk.") << 0;
        QTest::newRow("enrolment refused")
            << Spoil([](SettingsFixture& f) {
                   f.cloudWorld.cloud.enrolmentAnswer = CloudDouble::Json{{"success", false}, {"message", "Kiosk limit reached"}};
               })
            << QStringLiteral("Kiosk limit reached") << 1;
        QTest::newRow("categories failing") << Spoil([](SettingsFixture& f) { f.cloudWorld.cloud.setFault(QStringLiteral("Categories"), CloudDouble::Fault::Error); })
                                            << QString() << 1;
        // The cloud answers without an error, but one price is text and not a number. The failure
        // thus comes only when the received data is used, and the settings table must still be
        // empty afterwards.
        QTest::newRow("refill failing") << Spoil([](SettingsFixture& f) { f.cloudWorld.cloud.portions[3]["price"] = "lots"; })
                                        << QString() << 1;
        QTest::newRow("no device number") << Spoil([](SettingsFixture& f) { f.device->number.reset(); })
                                          << QStringLiteral("No machine id") << 1;
        // The port belongs to the form, which does not exist yet when the spoiling function runs,
        // so this one is empty. The case recognises the row by its name and sets the port itself;
        // both spellings have to match. 99999 lies above 65535, the highest port number.
        QTest::newRow("port out of range") << Spoil([](SettingsFixture&) {}) << QStringLiteral("The port \"99999\" is not a port number") << 1;
    }
    void aFailedDownloadShowsItsErrorAndKeepsTheOldValues() {
        QFETCH(std::function<void(SettingsFixture&)>, spoil);
        QFETCH(QString, shown);
        QFETCH(int, logged);
        SettingsFixture f;
        storeOldAccount(f);
        // Taken after the old account is stored and before anything is spoiled, so it is the exact
        // state that a failure has to leave.
        const StoredAccount before = storedAccount(f);
        spoil(f);
        SettingsViewModel form;
        f.fill(form);
        if (QByteArray(QTest::currentDataTag()) == "port out of range") form.port()->setText(QStringLiteral("99999"));

        waitForTask(form.checkValidate());

        // The progress dialog is gone; the error dialog stands over the settings screen.
        QCOMPARE(SettingsFixture::stack(), (QStringList{QStringLiteral("SettingsScreen"), QStringLiteral("MessageDialog")}));
        // Rows without a fixed text still have to show some message.
        QVERIFY(!SettingsFixture::topMessage().isEmpty());
        if (!shown.isEmpty()) QCOMPARE(SettingsFixture::topMessage(), shown);
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Check Validate (DB Update)")).size(), logged);

        QCOMPARE(storedAccount(f), before);
        // storeOldAccount() writes none of the things checked from here on, so each must still be
        // absent: any of them present would be a leftover of the failed run.
        QVERIFY(!f.preferences().getSettingJson().has_value());
        QVERIFY(!f.secure().records.contains(QStringLiteral("settingsPassword")));
        QVERIFY(!f.preferences().getUserAvailable());
        QVERIFY(!f.secure().records.contains(QStringLiteral("deviceInfo")));
        QVERIFY(waitForTask(GVariables::dbHelper().getSettingsFromDb()).isEmpty());
        // The flag has to be down again after a failure, since a start while it is up does nothing
        // and the screen could not retry.
        QVERIFY(!form.syncRunning());
    }

    void aFailedDownloadForAnotherAccountKeepsTheOldAccountWhole() {
        SettingsFixture f;
        {
            SettingsViewModel first;
            f.fill(first);
            waitForTask(first.checkValidate());
        }
        // The heartbeat loads a token of its own. The snapshot waits for it, so that the stored
        // token does not change between the two comparisons for a reason other than the second
        // download.
        QTRY_COMPARE(f.cloudWorld.cloud.heartbeats, 1);
        const StoredAccount before = storedAccount(f);
        const QStringList tables = tableRows();
        const QString formRecord = JsonRead::dump(*f.preferences().getSettingJson());
        const QString device = f.secure().records.value(QStringLiteral("deviceInfo"));

        // Another point of sale of another restaurant; the cloud fails once the account row exists.
        MessageServerDouble other;
        other.listen();
        other.users = {{QStringLiteral("kiosk"), SettingsFixture::password}};
        other.globalSettings = {{QStringLiteral("UserName"), QStringLiteral("second@example.test")}};
        // Set only now, because the first download needed the same path to succeed.
        f.cloudWorld.cloud.setFault(QStringLiteral("/kiosk"), CloudDouble::Fault::Error);
        // Replaces the splash screen the first download ended on, so the final stack can hold just
        // the settings screen and the error dialog.
        GVariables::navigator().openAndRemoveOthers(KioskScreens::settingsScreen(true, false));
        SettingsViewModel second;
        SettingsFixture::fill(second, other);
        waitForTask(second.checkValidate());

        // The counter runs over both downloads, so a value of 1 also means that the first one
        // inserted no account row.
        QCOMPARE(f.cloudWorld.cloud.insertedMasterUsers, 1);  // the new account row was made, then given up
        QCOMPARE(other.terminals.size(), 1);             // and the new connection passed its test
        QCOMPARE(storedAccount(f), before);
        QCOMPARE(tableRows(), tables);
        QCOMPARE(JsonRead::dump(*f.preferences().getSettingJson()), formRecord);
        QCOMPARE(f.secure().records.value(QStringLiteral("deviceInfo")), device);
        QCOMPARE(SettingsFixture::stack(), (QStringList{QStringLiteral("SettingsScreen"), QStringLiteral("MessageDialog")}));
    }

    void thePasswordNeverReachesALogOrADialog() {
        SettingsFixture f;
        // A point of sale that echoes the password in its error.
        const QString echoed = QStringLiteral("Login kiosk/") + SettingsFixture::password + QStringLiteral(" is locked");
        // The answer has the shape of a GraphQL error, so its message takes the usual way into the
        // dialog and the log, with the password inside it.
        f.server.setFieldAnswer(QStringLiteral("getGlobalSetting"),
                                MessageServerDouble::Json{{"errors", MessageServerDouble::Json::array({{{"message", echoed.toStdString()}}})}});
        SettingsViewModel form;
        f.fill(form);
        waitForTask(form.checkValidate());

        // Only the password is replaced, by three stars; the text around it stays readable for
        // staff.
        QVERIFY(SettingsFixture::topMessage().contains(QStringLiteral("kiosk/*** is locked")));
        QVERIFY(!SettingsFixture::topMessage().contains(SettingsFixture::password));
        // The failure is logged at two stages. Both are required to exist, so the search for the
        // password below has something to look through.
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Get Token")).size(), 1);
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Check Validate (DB Update)")).size(), 1);
        QVERIFY(!loggedAnywhere(f.log(), SettingsFixture::password));
    }

    void aSecondStartWhileOneRunsDoesNothing() {
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        auto first = form.checkValidate();
        QVERIFY(form.syncRunning());
        // Called while the first task is suspended. It must return already finished, without
        // joining the first run or disturbing it; the request counts below show that only one
        // download took place.
        auto second = form.checkValidate();
        QVERIFY(second.isReady());
        waitForTask(std::move(first));
        QCOMPARE(f.server.issuedTokens.size(), 2);  // the download's token and the heartbeat's reload
        QCOMPARE(f.cloudWorld.cloud.requestsTo(QStringLiteral("/kiosk")).size(), 1);
    }

    void anEmptyFieldStartsNothing() {
        SettingsFixture f;
        SettingsViewModel form;
        f.fill(form);
        // Cleared after the fill, so this is the only field that fails. The check comes before the
        // first step: no progress is recorded, no dialog opens and no token is asked for.
        form.ticketType()->setText(QString());
        waitForTask(form.checkValidate());
        QCOMPARE(form.ticketType()->errorText(), QStringLiteral("Please enter the Ticket Type"));
        QVERIFY(f.steps.isEmpty());
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QVERIFY(f.server.issuedTokens.isEmpty());
    }

    void theUpdateTypeIsChosenOnceSettingsExist() {
        SettingsFixture f;
        // Owned by the fixture's context and not by this function, because the dialog service and
        // the download it starts keep using the form after the call returns. The context is
        // destroyed after the fixture's destructor has waited for open requests.
        auto* form = new SettingsViewModel(&f.context);
        f.fill(*form);
        // First setup: no settings row, so the full update starts without a choice.
        waitForTask(GVariables::dialogService().showUpdateDbType(form));
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SplashScreen")});
        QTRY_COMPARE(f.cloudWorld.cloud.heartbeats, 1);
        const qsizetype mediaFetched = f.cloudWorld.cloud.mediaRequests.size();
        // Without this the later comparison would also pass if no download ever fetched media.
        QVERIFY(mediaFetched > 0);

        GVariables::navigator().open(KioskScreens::settingsScreen(true, false));
        // Not awaited, since the task stays open until staff choose or dismiss. The dialog is
        // polled for because the settings table is read first.
        auto choice = GVariables::dialogService().showUpdateDbType(form);
        QTRY_COMPARE(SettingsFixture::stack().last(), QStringLiteral("UpdateTypeDialog"));
        QCOMPARE(SettingsFixture::top()->properties().value(QStringLiteral("title")).toString(), QStringLiteral("Choose Update Type"));
        // A tap outside starts nothing.
        SettingsFixture::top()->dismiss();
        QVERIFY(choice.isReady());
        QTest::qWait(20);  // no download request follows
        QCOMPARE(f.cloudWorld.cloud.requestsTo(QStringLiteral("/kiosk")).size(), 1);

        auto again = GVariables::dialogService().showUpdateDbType(form);
        QTRY_COMPARE(SettingsFixture::stack().last(), QStringLiteral("UpdateTypeDialog"));
        // Triggers the dialog's action by name, as its button would.
        SettingsFixture::top()->trigger(QStringLiteral("withoutMedia"));
        // The task ends with the choice, while the download it started may still be running. That
        // is why the stack is polled next.
        QVERIFY(again.isReady());
        QTRY_COMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SplashScreen")});
        QCOMPARE(f.cloudWorld.cloud.requestsTo(QStringLiteral("/kiosk")).size(), 2);
        QCOMPARE(f.cloudWorld.cloud.mediaRequests.size(), mediaFetched);  // without media: no file fetched
        QTRY_COMPARE(f.cloudWorld.cloud.heartbeats, 2);
    }

    void anUnreadableSettingsTableOpensNoChoice() {
        SettingsFixture f;
        auto* form = new SettingsViewModel(&f.context);
        f.fill(*form);
        // A cache file that is no database.
        QFile cache(waitForTask(GVariables::dbHelper().getDbPath()));
        // Opening for writing cuts an existing cache down to nothing, and closing the file puts
        // the text on disk before the service reads it.
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write("this is not a database at all, just text.............................................");
        cache.close();
        waitForTask(GVariables::dialogService().showUpdateDbType(form));
        // A table that cannot be read must not pass for an empty one: an empty table means first
        // setup and would start the full update at once.
        QCOMPARE(SettingsFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Get Settings From DB")).size(), 1);
        QVERIFY(f.server.issuedTokens.isEmpty());
    }
};

// The test class is declared in a source file, so moc's output has to be included after it;
// without the include its meta-object would be missing at link time.
KIOSK_TEST(SettingsDownloadTest)
#include "tst_settingsdownload.moc"
