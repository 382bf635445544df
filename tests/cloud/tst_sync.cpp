/*
 * Runs the whole device synchronisation against a CloudDouble and checks that it either replaces
 * all of the kiosk's contents or leaves them as they were. fullSync() starts
 * SettingServices::updateDevice, which enrols the kiosk, refills the tables, fetches pictures and
 * writes the preferences and the device record. The tests of failing runs take a KioskContents
 * first, change the cloud's data, let the run fail at a chosen point and compare again.
 * StepRecorder and openProgressDialog() watch what the user would see meanwhile. The last tests
 * call single steps of DatabaseHelper and the account lookup of AuthServices directly.
 */
#include "CloudFixture.h"
#include "TestMain.h"
#include "core/Detached.h"
#include "core/NavigationService.h"
#include "core/SecureStorage.h"
#include "backend/AuthServices.h"
#include "backend/SettingServices.h"
#include "db/Database.h"
#include "models/DeviceInfoModel.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

// These are types of QtTest data columns. Json carries a whole enrolment answer, the function
// changes the double before a run.
Q_DECLARE_METATYPE(std::function<void(CloudDouble&)>)
Q_DECLARE_METATYPE(CloudDouble::Json)

namespace {

// The double keeps its kiosks under this serial number, so changeTheAccount reaches the record of
// the very kiosk that fullSync enrols.
const QString serial = QStringLiteral("SERIAL-1");
const QString email = QStringLiteral("owner@example.test");

// The result is false when the enrolment did not report success, while real errors come as a
// failed task. With withMedia false the run stores the same paths but downloads no file, which is
// enough for tests that don't look at pictures.
QCoro::Task<bool> fullSync(bool withMedia = true) {
    return GVariables::settingServices().updateDevice(serial, email, GVariables::settingProvider(), withMedia);
}

// Every row of every table, as text, table by table.
QStringList snapshot() {
    // The rows are read straight from the tables, not through the helper's readers, so the
    // comparison sees the columns as they are stored.
    Database& db = *waitForTask(GVariables::dbHelper().getDatabase());
    QStringList rows;
    const auto add = [&rows](const auto& list, const char* table) {
        // The table name in front keeps equal rows of different tables apart and lets a test count
        // one table's rows by filtering, for example for "portions:". The list keeps the order of
        // the selects, so two snapshots are equal just when rows and order agree.
        for (const auto& row : list) rows << QString::fromLatin1(table) + QLatin1Char(':') + row.toString();
    };
    add(db.select(db.settingsTable()), "settings");
    add(db.select(db.categoriesTable()), "categories");
    add(db.select(db.orderTagTable()), "orderTags");
    add(db.select(db.slidersTable()), "sliders");
    add(db.select(db.portionsTable()), "portions");
    add(db.select(db.allLanguagesTable()), "allLanguages");
    add(db.select(db.customerLanguagesTable()), "customerLanguages");
    add(db.select(db.paymentTypesTable()), "paymentTypes");
    return rows;
}

// The steps the settings state went through, each once in a row.
struct StepRecorder {
    // The signal is also emitted when other fields change, so a step equal to the last one
    // recorded is dropped: 3, 3, 4, 4 becomes 3, 4. A step that comes back later is recorded
    // again, which would reveal a run that goes backwards.
    QList<int> steps;
    QMetaObject::Connection connection;
    StepRecorder() {
        SettingProvider& settings = GVariables::settingProvider();
        connection = QObject::connect(&settings, &SettingProvider::changed, [this, &settings] {
            if (steps.isEmpty() || steps.last() != settings.currentDownload()) steps.append(settings.currentDownload());
        });
    }
    // The connected lambda holds this object's address, and the settings provider lives on after
    // it. Without the disconnect the next change would write into a destroyed list. For the same
    // reason a recorder must not be copied.
    ~StepRecorder() { QObject::disconnect(connection); }
};

// The progress dialog as the settings screen opens it before the synchronisation.
QPointer<RouteHandle> openProgressDialog() {
    // The task is started without waiting, since the dialog stays open until something closes it
    // and a wait here would block the test. The route is expected on top of the navigator as soon
    // as the call returns.
    detached(GVariables::dialogService().showLoadingDialogWithHint(), QStringLiteral("Loading Dialog"));
    return GVariables::navigator().top();
}

// A closed route may already be gone.
bool closed(const QPointer<RouteHandle>& route) { return !route || route->isClosed(); }

// What a failed run must leave as it found it.
struct KioskContents {
    // The members read the kiosk's state while the object is being constructed. A const
    // KioskContents made before a run is therefore the old state, and a temporary KioskContents()
    // made later is the present one. A new kind of stored data joins the comparison by being added
    // here as a member.
    QStringList tables = snapshot();
    std::optional<DeviceInfoModel> device = waitForTask(GVariables::secureStorage().getDeviceInfoModel());
    QVariant idleTime = GVariables::spService().value(SPService::idleTimeKey);
    QVariant languageModel = GVariables::spService().value(SPService::languageModelKey);

    bool operator==(const KioskContents&) const = default;
};

// The account changed in the cloud since the last run.
void changeTheAccount(CloudDouble& cloud) {
    // The changes reach the idle time, the languages and the device record. Without them a run
    // that wrongly wrote its data would store the same values again, and the comparison could not
    // notice it. The new idle time is 9 where the first run stored 3.
    cloud.settings[0]["idleTimer"] = 9;
    cloud.customerLanguages[0]["strings"] = R"({"dineIn":"Binnen"})";
    cloud.kiosks[serial]["displayName"] = "Renamed";
}

}  // namespace

class FullSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFullSyncRefillsEverythingAndClosesTheProgressDialog() {
        CloudFixture f;
        StepRecorder recorder;
        const QPointer<RouteHandle> dialog = openProgressDialog();
        QVERIFY(waitForTask(fullSync()));
        QVERIFY(closed(dialog));
        // Ten steps, each once and in rising order. A step that is skipped, repeated later or
        // taken out of turn changes this list.
        QCOMPARE(recorder.steps, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

        // The enrolment: the two headers and the body "null".
        const auto enrolments = f.cloud.requestsTo(QStringLiteral("/kiosk"));
        QCOMPARE(enrolments.size(), 1);
        QCOMPARE(enrolments[0].header("serialNumber"), serial.toUtf8());
        QCOMPARE(enrolments[0].header("userName"), email.toUtf8());
        QCOMPARE(enrolments[0].body, QByteArray("null"));
        QCOMPARE(enrolments[0].header("content-type"), QByteArray("text/plain; charset=utf-8"));

        // The device record with this kiosk's payment types, stored last.
        const DeviceInfoModel device = *waitForTask(GVariables::secureStorage().getDeviceInfoModel());
        QCOMPARE(device.id, std::optional<qint64>(500));
        QCOMPARE(device.paymentTypes->size(), 1);
        // The stored device holds the payment types asked for with its own id, one entry here, and
        // not the general list that the tables keep.
        QCOMPARE(device.paymentTypes->first().name.value_or(QString()), QStringLiteral("Card"));

        // The tables.
        DatabaseHelper& db = f.db();
        const QList<CategoryModel> categories = waitForTask(db.getCategoriesFromDb());
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[0].savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/burgers.png")));
        QCOMPARE(categories[0].products->size(), 2);
        QCOMPARE(categories[0].products->at(1).savedPath.value_or(QString()), f.mediaFile(QStringLiteral("menu/cheese.png")));
        QCOMPARE(waitForTask(db.getProductPortionsFromDb()).size(), 4);
        const QList<OrderTagModel> tags = waitForTask(db.getOrderTagsFromDb());
        QCOMPARE(tags.size(), 1);
        // For order tags the picture field itself is replaced by the path of the local file, while
        // categories and products keep that path in savedPath.
        QCOMPARE(tags[0].tagGroup->tags->at(0).displayPicture.value_or(QString()), f.mediaFile(QStringLiteral("tags/cheese.png")));
        QCOMPARE(waitForTask(db.getSlidersFromDb()).size(), 1);
        QCOMPARE(waitForTask(db.getSlidersFromDb(true)).size(), 1);
        const LanguageModel languages = waitForTask(db.getLanguagesFromDb());
        QCOMPARE(languages.allLanguages->size(), 2);
        QCOMPARE(languages.customerLanguages->size(), 2);
        const QList<SettingsTableData> settings = waitForTask(db.getSettingsFromDb());
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings[0].logo.value_or(QString()), f.mediaFile(QStringLiteral("brand/logo.png")));
        QCOMPARE(settings[0].backgroundImage.value_or(QString()), f.mediaFile(QStringLiteral("theme/back.png")));
        QCOMPARE(settings[0].bannerHeight, std::optional<qint64>(120));
        QCOMPARE(settings[0].currencyPosition, std::optional<qint64>(0));
        QCOMPARE(settings[0].categoryPosition, std::optional<qint64>(1));

        // The preferences and the pictures.
        QCOMPARE(GVariables::spService().getIdleTime(), 3);
        // The languages are kept twice, in the tables and in the preferences, and both copies have
        // to be equal after a run.
        QCOMPARE(GVariables::spService().getLanguageModel(), std::optional(languages));
        for (const char* name : {"brand/logo.png", "theme/back.png", "ads/summer.png", "ads/banner.png", "menu/burgers.png", "drinks/cola.png",
                                 "tags/bacon.png", "tags/cheese.png"})
            QVERIFY2(!f.fileBytes(f.mediaFile(QString::fromLatin1(name))).isEmpty(), name);
        // This stage gets an event when a run fails, as the failing tests below show, so a good
        // run must leave it empty.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Update Device")).size(), 0);
    }

    // A cache left by a kiosk of another schema version: kept aside, and the synchronisation
    // builds the cache afresh, as a first setup's does.
    void aCacheOfAnotherVersionIsReplacedByTheNextSync() {
        CloudFixture f;
        const QString path = QDir(f.world.documents()).filePath(QStringLiteral("db.sqlite"));
        {
            // The old cache is made through a connection of its own name before the run first uses
            // the file. The inner block matters: the database object and the query have to be
            // destroyed before removeDatabase, or Qt warns that the connection is still in use.
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-cache"));
            probe.setDatabaseName(path);
            QVERIFY(probe.open());
            QSqlQuery query(probe);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE \"settings_table\" (\"id\" INTEGER, \"layout\" TEXT);")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 3;")));
            probe.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign-cache"));
        // The bytes are read after the connection was closed, so they are the finished file. The
        // copy set aside must match them exactly, which shows that it was moved and not opened and
        // changed.
        const QByteArray foreign = f.fileBytes(path);

        QVERIFY(waitForTask(fullSync()));
        QCOMPARE(waitForTask(f.db().getSettingsFromDb()).size(), 1);
        QCOMPARE(waitForTask(f.db().getCategoriesFromDb()).size(), 2);
        QCOMPARE(f.fileBytes(path + QStringLiteral(".version-3")), foreign);
        const QList<LogModel> told = f.log->eventsWithStage(DatabaseHelper::replacedStage);
        QCOMPARE(told.size(), 1);
        // The event has to name the place of the kept file, since that is how somebody finds the
        // old data again.
        QVERIFY2(told.first().error->contains(path + QStringLiteral(".version-3")), qPrintable(*told.first().error));
    }

    // Options that many products offer share their pictures: a run fetches each once and every
    // product's stored options point at the file. The next run fetches them again.
    void aRunFetchesEachSharedOptionPictureOnce() {
        CloudFixture f;
        // A second link offers the same tag group for product 21. It is a copy of the first link,
        // so both name the same pictures, and it is finished before push_back changes the list it
        // came from.
        Json cola = f.cloud.tagGroupMaps.at(0);
        cola["id"] = 42;
        cola["productId"] = 21;
        f.cloud.tagGroupMaps.push_back(cola);
        QVERIFY(waitForTask(fullSync()));
        for (const QString& picture : {QStringLiteral("42/tags/bacon.png"), QStringLiteral("42/tags/cheese.png")})
            QCOMPARE(f.cloud.mediaRequests.count(picture), 1);
        const QList<OrderTagModel> links = waitForTask(f.db().getOrderTagsFromDb());
        QCOMPARE(links.size(), 2);
        for (const OrderTagModel& link : links)
            QCOMPARE(link.tagGroup->tags->at(0).displayPicture.value_or(QString()), f.mediaFile(QStringLiteral("tags/cheese.png")));
        QCOMPARE(f.fileBytes(f.mediaFile(QStringLiteral("tags/cheese.png"))), CloudDouble::pictureOf(QStringLiteral("tags/cheese.png")));

        QVERIFY(waitForTask(fullSync()));
        // The count goes from 1 to 2: one more fetch for the second run, although two links use
        // the picture. Fetched pictures are remembered within a run, not from one run to the next.
        QCOMPARE(f.cloud.mediaRequests.count(QStringLiteral("42/tags/bacon.png")), 2);
    }

    void aSyncWithoutMediaFetchesNoFileButSetsEveryPath() {
        CloudFixture f;
        QVERIFY(waitForTask(fullSync(false)));
        QVERIFY(f.cloud.mediaRequests.isEmpty());
        QVERIFY(!QFile::exists(f.mediaFile(QStringLiteral("brand/logo.png"))));
        // The path is stored even though the file is not there, so readers of these columns can't
        // take a path as proof that the picture exists.
        QCOMPARE(waitForTask(f.db().getSettingsFromDb()).first().logo.value_or(QString()), f.mediaFile(QStringLiteral("brand/logo.png")));
        QCOMPARE(waitForTask(f.db().getOrderTagsFromDb()).first().tagGroup->tags->at(1).displayPicture.value_or(QString()),
                 f.mediaFile(QStringLiteral("tags/bacon.png")));
    }

    void anEnrolmentWithoutSuccessStoresNothing() {
        CloudFixture f;
        // The answer has an id but no "success" at all. That is treated differently from a
        // "success" of false: the run ends quietly with the result false, at step 3, and the
        // dialog stays open for the caller to deal with.
        f.cloud.enrolmentAnswer = Json{{"id", 9}, {"displayName", "Kiosk"}};
        StepRecorder recorder;
        const QPointer<RouteHandle> dialog = openProgressDialog();
        QVERIFY(!waitForTask(fullSync()));
        QCOMPARE(recorder.steps, QList<int>{3});
        QVERIFY(!closed(dialog));
        QVERIFY(!waitForTask(GVariables::secureStorage().getDeviceInfoModel()).has_value());
        QVERIFY(snapshot().isEmpty());
    }

    void aRefusedEnrolmentFailsWithTheCloudsMessage_data() {
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("message") << Json{{"success", false}, {"message", "Kiosk limit reached"}} << QStringLiteral("Kiosk limit reached");
        // Without a message the failure text is the whole answer as compact JSON, so the user
        // still sees what the cloud said.
        QTest::newRow("no message") << Json{{"success", false}} << QStringLiteral("{\"success\":false}");
    }
    void aRefusedEnrolmentFailsWithTheCloudsMessage() {
        QFETCH(Json, answer);
        QFETCH(QString, failure);
        CloudFixture f;
        f.cloud.enrolmentAnswer = answer;
        QCOMPARE(failureOf(fullSync()), failure);
        // The one failure is logged twice, under the enrolment's stage and under that of the whole
        // run that passed it on.
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Add Device to Api")).size(), 1);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Update Device")).size(), 1);
    }

    void theRecordWithOrWithoutEntityIsTheSame() {
        CloudFixture f;
        const Json record = Json{{"id", 500}, {"displayName", "Front"}, {"kioskPassword", "9999"}};
        f.cloud.enrolmentAnswer = Json{{"success", true}, {"entity", record}};
        QVERIFY(waitForTask(fullSync(false)));
        const DeviceInfoModel wrapped = *waitForTask(GVariables::secureStorage().getDeviceInfoModel());
        // The second answer has the record's fields beside "success" instead of inside "entity".
        // Both forms have to give an equal stored record, so the extra key must not leave a trace
        // in it.
        Json flat = record;
        flat["success"] = true;
        f.cloud.enrolmentAnswer = flat;
        QVERIFY(waitForTask(fullSync(false)));
        QCOMPARE(*waitForTask(GVariables::secureStorage().getDeviceInfoModel()), wrapped);
        QCOMPARE(wrapped.displayName.value_or(QString()), QStringLiteral("Front"));
    }

    void aRecordWithoutIdGetsNoKioskPaymentTypes() {
        CloudFixture f;
        f.cloud.enrolmentAnswer = Json{{"success", true}, {"entity", Json{{"displayName", "Front"}}}};
        QVERIFY(waitForTask(fullSync(false)));
        for (const QString& document : f.cloud.documents) QVERIFY(!document.startsWith(QLatin1String("{KioskPaymentTypes")));
        // The list is present but empty, not absent, so code that walks the stored payment types
        // needs no special case for a device without id.
        QVERIFY(waitForTask(GVariables::secureStorage().getDeviceInfoModel())->paymentTypes->isEmpty());
    }

    void aFailedSyncKeepsThePreviousContents_data() {
        QTest::addColumn<std::function<void(CloudDouble&)>>("spoil");
        QTest::addColumn<QString>("stage");
        using Spoil = std::function<void(CloudDouble&)>;
        // Each row breaks another part of the refill. Here it is the last portion, so earlier
        // products have been written by the time the failure comes and have to be taken back.
        QTest::newRow("portions of the last product") << Spoil([](CloudDouble& c) { c.portions[3]["price"] = "lots"; })
                                                      << QStringLiteral("Update Portions");
        QTest::newRow("order-tag picture") << Spoil([](CloudDouble& c) { c.setFault(QStringLiteral("/media/tags/bacon.png"), CloudDouble::Fault::Error); })
                                           << QStringLiteral("Update Order Tags");
        // The second advertisement gets the id that the first one already has, so both can't be
        // stored under it.
        QTest::newRow("two advertisements with one id") << Spoil([](CloudDouble& c) { c.ads[1]["id"] = 71; })
                                                        << QStringLiteral("Update Sliders");
        QTest::newRow("texts that are no text") << Spoil([](CloudDouble& c) { c.customerLanguages[1]["strings"] = Json::object(); })
                                                << QStringLiteral("Update Languages");
        // setFault takes a media path as well as the name of a root field. The empty stage means
        // that the checks of the tables' log events are skipped for this row.
        QTest::newRow("category pictures") << Spoil([](CloudDouble& c) { c.setFault(QStringLiteral("/media/drinks/cola.png"), CloudDouble::Fault::Drop); })
                                           << QString();
    }
    void aFailedSyncKeepsThePreviousContents() {
        QFETCH(std::function<void(CloudDouble&)>, spoil);
        QFETCH(QString, stage);
        CloudFixture f;
        QVERIFY(waitForTask(fullSync()));
        const KioskContents before;

        // The account changed in the cloud, and something of the new contents is bad.
        changeTheAccount(f.cloud);
        spoil(f.cloud);
        // The first, good run has logged events too. Clearing them makes the counts below belong
        // to the failing run alone.
        f.log->events.clear();
        const QPointer<RouteHandle> dialog = openProgressDialog();
        QVERIFY(!failureOf(fullSync()).isEmpty());
        // The progress dialog is closed by success only; after a failure it is still open.
        QVERIFY(!closed(dialog));

        QVERIFY(KioskContents() == before);
        QCOMPARE(KioskContents().tables, before.tables);
        QCOMPARE(GVariables::spService().getIdleTime(), 3);
        if (!stage.isEmpty()) {
            QCOMPARE(f.log->eventsWithStage(stage).size(), 1);
            // The trailing space is part of the stage's text, and the lookup needs it. This event
            // comes in addition to the one of the step that failed.
            QCOMPARE(f.log->eventsWithStage(QStringLiteral("DBUPDATE ")).size(), 1);
        }
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Update Device")).size(), 1);
    }

    // The device record is written with the tables; a commit that fails after it puts it back.
    void aFailedCommitKeepsTheOldDeviceRecord_data() {
        QTest::addColumn<bool>("synchronisedBefore");
        QTest::newRow("a later run") << true;
        QTest::newRow("the first run") << false;
    }
    void aFailedCommitKeepsTheOldDeviceRecord() {
        QFETCH(bool, synchronisedBefore);
        CloudFixture f;
        if (synchronisedBefore) QVERIFY(waitForTask(fullSync(false)));
        Database& db = *waitForTask(f.db().getDatabase());
        waitForTask(f.db().getSettingsFromDb());  // the file and its schema exist before the run
        const KioskContents before;
        // On a first run there is no device record yet, so putting the old state back means that
        // no record may be left behind. On a later run it means that the earlier record returns.
        QCOMPARE(before.device.has_value(), synchronisedBefore);
        changeTheAccount(f.cloud);
        // The commit fails as a locked or full disk makes it fail: after every write of the group.
        db.setStatementObserver([&db](const QString& sql) {
            // Throwing at this statement lets all writes of the transaction go through first, so
            // the test reaches the moment when the new device record is already stored but the
            // tables are not yet final. The other statements pass untouched.
            if (sql == QLatin1String("COMMIT;") && db.inTransaction())
                throw AppError(QStringLiteral("SQLite error in \"COMMIT;\": database is locked"));
        });
        const QString failure = failureOf(fullSync(false));
        // The observer has to go before the checks, because they read through the same database.
        db.setStatementObserver({});
        QVERIFY2(failure.contains(QLatin1String("database is locked")), qPrintable(failure));
        // Tables and device record are compared on their own first, so a failure tells which part
        // differs. The last check adds the two preferences.
        QCOMPARE(KioskContents().tables, before.tables);
        QCOMPARE(KioskContents().device, before.device);
        QVERIFY(KioskContents() == before);
    }

    // A preference that cannot be written fails the run, which then leaves everything as it was.
    void aFailedPreferenceWriteFailsTheRun() {
        CloudFixture f;
        QVERIFY(waitForTask(fullSync(false)));
        const KioskContents before;
        changeTheAccount(f.cloud);
        // The preferences file's place is taken by a folder: nothing can be written there.
        const QString preferences = GVariables::spService().filePath();
        // The file has to be removed first, as no folder can be made where a file stands. The
        // folder inside keeps the new one from being empty, so a finished file can't simply be
        // renamed over it.
        QVERIFY(QFile::remove(preferences));
        QVERIFY(QDir().mkpath(preferences + QStringLiteral("/blocked")));
        const QPointer<RouteHandle> dialog = openProgressDialog();
        const QString failure = failureOf(fullSync(false));
        QVERIFY2(failure.contains(QLatin1String("could not be written")), qPrintable(failure));
        QVERIFY(!closed(dialog));
        QCOMPARE(KioskContents().tables, before.tables);
        QCOMPARE(KioskContents().device, before.device);
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Update Device")).size(), 1);
    }

    // The synchronisation closes its own dialog, not whatever opened above it.
    void theProgressDialogIsClosedUnderAnotherDialog() {
        CloudFixture f;
        NavigationService& navigator = GVariables::navigator();
        navigator.open(RouteSpec{.source = QUrl(QStringLiteral("qrc:/settings"))});
        const QPointer<RouteHandle> progress = openProgressDialog();
        const QPointer<RouteHandle> above =
            navigator.open(RouteSpec{.source = QUrl(QStringLiteral("qrc:/toast.qml")), .kind = RouteKind::Dialog});
        // The three routes are the settings page, the progress dialog and the dialog above it.
        // Afterwards two are left with the upper dialog still on top, so the run has to close the
        // route it knows and not just the topmost one.
        QCOMPARE(navigator.depth(), 3);
        QVERIFY(waitForTask(fullSync(false)));
        QVERIFY(closed(progress));
        QVERIFY(above && !above->isClosed());
        QCOMPARE(navigator.depth(), 2);
        QCOMPARE(navigator.top(), above.data());
    }

    // One product the cloud sent without id is left out, with one log event naming it.
    void aProductWithoutIdIsSkipped() {
        CloudFixture f;
        Json& bun = f.cloud.categories[0]["Products"][1];
        // The reference points into the double's own data. The name is checked before the id is
        // erased, so a changed order in that data fails here and not in a puzzling way further
        // down.
        QCOMPARE(bun.at("displayName").get<std::string>(), std::string("Bun"));
        bun.erase("id");
        QVERIFY(waitForTask(fullSync(false)));
        const QList<CategoryModel> categories = waitForTask(f.db().getCategoriesFromDb());
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[0].products->size(), 1);
        QCOMPARE(categories[0].products->at(0).displayName.value_or(QString()), QStringLiteral("Cheeseburger"));
        // One portion fewer than the four of a full run, because Bun's own portion is left out
        // with it.
        QCOMPARE(waitForTask(f.db().getProductPortionsFromDb()).size(), 3);
        const QList<LogModel> events = f.log->eventsWithStage(QStringLiteral("Update Categories"));
        QCOMPARE(events.size(), 1);
        QVERIFY2(events.constFirst().error.value_or(QString()).contains(QLatin1String("\"Bun\"")), qPrintable(*events.constFirst().error));
        // The skipped product is not handed on to the portions step, which would fail for a
        // missing id and with it end the whole run.
        QVERIFY(f.log->eventsWithStage(QStringLiteral("Update Portions")).isEmpty());
    }

    void theRefillWritesTheColumnsAsStored() {
        CloudFixture f;
        f.cloud.settings[0].erase("id");
        f.cloud.settings[0].erase("font");
        f.cloud.themes = Json::array();
        // A whole number in the cloud's JSON, next to a null below, to see how the text column for
        // prices treats each of them.
        f.cloud.portions[0]["price"] = 12;
        f.cloud.portions[1]["price"] = nullptr;
        f.cloud.categories[1].erase("Products");
        QVERIFY(waitForTask(fullSync(false)));
        Database& db = *waitForTask(f.db().getDatabase());
        const SettingsTableData settings = db.select(db.settingsTable()).first();
        QCOMPARE(settings.id, qint64(0));
        QCOMPARE(settings.masterUserId, qint64(42));
        // Missing values are not stored alike: the id becomes 0 and the font an empty text, while
        // the theme's columns are null when the account has no theme.
        QCOMPARE(settings.font, std::optional<QString>(QString()));
        QVERIFY(!settings.backgroundColor && !settings.bannerHeight && !settings.transparency);
        QCOMPARE(settings.currency.value_or(QString()), QStringLiteral("EUR"));
        const auto portions = db.select(db.portionsTable());
        QMap<qint64, std::optional<QString>> prices;
        for (const auto& row : portions) prices.insert(row.id, row.price);
        // Prices are stored as text in the form of a decimal number: 12 becomes "12.0", 1.2 stays
        // "1.2", and null stays null. Reading the row turns the text back into the number 12.0.
        QCOMPARE(prices.value(111), std::optional<QString>(QStringLiteral("12.0")));
        QVERIFY(!prices.value(112).has_value());
        QCOMPARE(prices.value(121), std::optional<QString>(QStringLiteral("1.2")));
        QCOMPARE(waitForTask(f.db().getProductPortionsFromDb(111)).first().price, std::optional(12.0));
        const auto categories = db.select(db.categoriesTable());
        // A category without products stores an empty JSON list, and a payment type without custom
        // data stores the word "null" as text. Whoever reads these columns has to expect both.
        QCOMPARE(categories[1].productsJson, std::optional<QString>(QStringLiteral("[]")));
        QVERIFY(!categories[0].vatDepartment.has_value());
        const auto payments = db.select(db.paymentTypesTable());
        QCOMPARE(payments[0].customData, std::optional<QString>(QStringLiteral("null")));
        const auto languages = db.select(db.customerLanguagesTable());
        QCOMPARE(languages[0].language, std::optional<QString>(QStringLiteral("{\"id\":2,\"languagecode\":\"nl\",\"languageflag\":\"nl.png\"}")));

        // General settings without an account id are stored under account 0.
        waitForTask(f.db().deleteTables());
        // The tables were emptied just before, so the first row below can only be the one this
        // call writes.
        waitForTask(f.db().updateSettings(SettingsModel{}));
        QCOMPARE(db.select(db.settingsTable()).first().masterUserId, qint64(0));
    }

    void aCategoryWithoutIdKeepsItsProductsDetails() {
        CloudFixture f;
        CategoryModel category;
        category.products = QList<ProductModel>{ProductModel{.id = 11}};
        const QList<CategoryModel> categories{category};
        // The category has no id and gets no row, but its product 11 has one, so that product's
        // two portions and its order-tag link are stored all the same. A missing id drops the
        // record it belongs to, not the ones below it.
        waitForTask(f.db().updateCategories(categories, GVariables::settingProvider(), false));
        QCOMPARE(snapshot().filter(QStringLiteral("categories:")).size(), 0);
        QCOMPARE(snapshot().filter(QStringLiteral("portions:")).size(), 2);
        QCOMPARE(snapshot().filter(QStringLiteral("orderTags:")).size(), 1);
    }

    void orderTagPicturesAreCountedPerProduct() {
        CloudFixture f;
        SettingProvider& settings = GVariables::settingProvider();
        QList<int> counts;
        QObject::connect(&settings, &SettingProvider::changed, &settings, [&] {
            // The list takes a count only when it differs from the last, because the signal is
            // emitted for other changes as well.
            if (counts.isEmpty() || counts.last() != settings.orderTagMediaCount()) counts.append(settings.orderTagMediaCount());
        });
        waitForTask(f.db().updateOrderTags(ProductModel{.id = 11}, false));
        waitForTask(f.db().updateOrderTags(ProductModel{.id = 21}, false));
        waitForTask(f.db().updateOrderTags(ProductModel{}, false));
        // The count rises by one for a product, no matter how many pictures its tags have. The
        // third product has no id and adds nothing, so the count stays at 2.
        QCOMPARE(counts, (QList<int>{1, 2}));
        QCOMPARE(settings.orderTagMediaCount(), 2);
    }

    void aProductWithoutIdFailsThePortions() {
        CloudFixture f;
        QVERIFY(!failureOf(f.db().updatePortions(ProductModel{})).isEmpty());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Update Portions")).size(), 1);
    }

    void theAccountRowIsFoundOrCreated_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("inserts");
        QTest::newRow("existing") << email << qint64(42) << 0;
        // The quote inside the address would end a string in the query early if it were put there
        // unescaped. The new row must come back with exactly this address.
        QTest::newRow("new") << QStringLiteral("new\"owner@example.test") << qint64(900) << 1;
    }
    void theAccountRowIsFoundOrCreated() {
        QFETCH(QString, email);
        QFETCH(qint64, stored);
        QFETCH(int, inserts);
        CloudFixture f(false);
        // The call returns 0 whether the account was found or created, so the result doesn't carry
        // the account's id. The id goes to the preferences: 42 for the row that was there, 900 for
        // the one just inserted.
        QCOMPARE(waitForTask(GVariables::authServices().getMasterUser(email)), std::optional<qint64>(0));
        QCOMPARE(GVariables::spService().getMasterUserId(), std::optional(stored));
        QCOMPARE(f.cloud.insertedMasterUsers, inserts);
        QCOMPARE(f.cloud.masterUsers.back().at("email").get<std::string>(), email.toStdString());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Master User")).size(), 1);
    }

    void anInsertWithoutRowsStoresNothing() {
        CloudFixture f(false);
        // An id from before is stored so that two wrong outcomes can be seen, the preference being
        // cleared or being overwritten.
        waitForTask(GVariables::spService().setMasterUserId(7));
        f.cloud.insertReturnsNothing = true;
        // The result is 0 here as well, so a caller can't tell from it that no id was received.
        // The untouched 7 is the sign.
        QCOMPARE(waitForTask(GVariables::authServices().getMasterUser(QStringLiteral("x@y.z"))), std::optional<qint64>(0));
        QCOMPARE(f.cloud.insertedMasterUsers, 1);
        QCOMPARE(GVariables::spService().getMasterUserId(), std::optional<qint64>(7));
    }

    void aRefusedAccountQueryFailsAndIsLogged() {
        CloudFixture f(false);
        f.cloud.setFault(QStringLiteral("MasterUsers"), CloudDouble::Fault::GraphqlErrors);
        const QString text = failureOf(GVariables::authServices().getMasterUser(email));
        QVERIFY2(text.contains(QLatin1String("field told to fail")), qPrintable(text));
        QVERIFY(!GVariables::spService().getMasterUserId().has_value());
        const auto events = f.log->eventsWithStage(QStringLiteral("Get Master User"));
        // Two events appear under this stage, the last one with the error. This differs from the
        // readers in the other tests, which log nothing under their stage when the answer holds
        // GraphQL errors.
        QCOMPARE(events.size(), 2);
        QVERIFY(events.last().error.has_value());
    }
};


KIOSK_TEST(FullSyncTest)
#include "tst_sync.moc"
