/*
 * Runs DatabaseHelper against real SQLite files in temporary folders and checks what its reads,
 * its emptying and its grouped writes return, store and log. A case builds a Fixture, puts rows in
 * through the Database that the helper hands out, and waits for the helper's tasks with
 * waitForTask. Results are held against fixed values or against what the model's own fromDb makes
 * of the same row. Where the file itself matters, a SqliteProbe looks at it over a separate
 * connection. Errors are caught as text by failureOf and compared with the events in the recording
 * log.
 */
#include "DbTestSupport.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "SqliteProbe.h"
#include "TestMain.h"
#include "util/WaitForTask.h"
#include "core/GVariables.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <qcoro/qcorotimer.h>

namespace {

QString dumped(const Json& value) { return QString::fromStdString(value.dump()); }

ProductModel product(qint64 id, const char* name) {
    ProductModel p;
    p.id = id;
    p.displayName = QLatin1String(name);
    p.price = 2.5;
    return p;
}

// Gives the text form that the productsJson column holds: an array with one object per product, in
// list order. An empty list gives "[]", which reads back as a present but empty list, unlike the
// text "null".
QString productsJson(const QList<ProductModel>& products) {
    Json list = Json::array();
    for (const ProductModel& p : products) list.push_back(p.toJson());
    return dumped(list);
}

QString tagGroupJson(qint64 id, const char* velmoName) {
    TagGroup group;
    group.id = id;
    group.velmoName = QLatin1String(velmoName);
    return dumped(group.toJson());
}

// One case's registry: a recording log service and the helper over a temporary folder.
struct Fixture {
    TestWorld world;
    // Members are built in the order they are declared, and the initialiser of helper already
    // reads this folder's path, so tmp has to stand before helper.
    TempCacheFolder tmp;
    RecordingLogService* log = nullptr;
    DatabaseHelper* helper = new DatabaseHelper(tmp.dir.path());

    Fixture() {
        log = &world.withLog().log();
        // Ownership passes to GVariables here. The helper member stays a plain pointer for the
        // cases to call through and must not be deleted by the fixture.
        GVariables::install<DatabaseHelper>(std::unique_ptr<DatabaseHelper>(helper));
    }
    Database& db() { return *waitForTask(helper->getDatabase()); }
    QString path() const { return tmp.file(); }

    // A small cache as a refill leaves it.
    void fill() {
        // The rows go in through Database directly, so the order of these lines becomes the row
        // order that the reads are checked against. Several cases count on the exact ids and gaps
        // below; a changed row here changes their expected lists.
        Database& d = db();
        d.insert(d.settingsTable(), SettingsTableData{.id = 1, .masterUserId = 7, .currency = QStringLiteral("EUR")});
        d.insert(d.settingsTable(), SettingsTableData{.id = 2, .masterUserId = 7, .currency = QStringLiteral("GBP"), .showVat = true});
        // Id 20 goes in before id 10, and further down portion 31 before portion 30, so that a
        // read sorted by id gives a different list from one in row order.
        d.insert(d.categoriesTable(), CategoriesTableData{.id = 20, .displayName = QStringLiteral("Drinks"), .isActive = true,
                                                          .productsJson = productsJson({product(11, "Tea"), product(12, "Coffee")})});
        d.insert(d.categoriesTable(), CategoriesTableData{.id = 10, .displayName = QStringLiteral("Empty"), .productsJson = QStringLiteral("[]")});
        d.insert(d.orderTagTable(), OrderTagTableData{.id = 1, .productId = 11, .tagGroupId = 5});  // first of group 5: no group
        d.insert(d.orderTagTable(), OrderTagTableData{.id = 2, .productId = 12, .tagGroupId = 5, .tagGroup = tagGroupJson(5, "Late")});
        d.insert(d.orderTagTable(), OrderTagTableData{.id = 3, .productId = 12, .tagGroupId = 6, .tagGroup = tagGroupJson(6, "Sauces")});
        // The price is stored as text and read as a number, "12.0" becoming 12.0. The next portion
        // has no price, which has to come back as an empty optional and not as 0.
        d.insert(d.portionsTable(), PortionsTableData{.id = 31, .displayName = QStringLiteral("Small"), .productId = 11, .price = QStringLiteral("12.0")});
        d.insert(d.portionsTable(), PortionsTableData{.id = 30, .displayName = QStringLiteral("Large"), .productId = 11});
        // The four sliders cover each kind of section: 0, 1, another number and none. Only 40 and
        // 41 tell the two slider reads apart; 42 and 43 belong to both.
        d.insert(d.slidersTable(), SlidersTableData{.id = 40, .filename = QStringLiteral("home.png"), .section = 0});
        d.insert(d.slidersTable(), SlidersTableData{.id = 41, .filename = QStringLiteral("banner.png"), .section = 1});
        d.insert(d.slidersTable(), SlidersTableData{.id = 42, .filename = QStringLiteral("other.png"), .section = 2});
        d.insert(d.slidersTable(), SlidersTableData{.id = 43, .filename = QStringLiteral("none.png")});
        d.insert(d.allLanguagesTable(), AllLanguagesTableData{.id = 1, .name = QStringLiteral("English"), .languageFlag = QStringLiteral("gb.png"),
                                                              .languageCode = QStringLiteral("en")});
        // A language without an id is still a row and has to come back with an empty id.
        d.insert(d.allLanguagesTable(), AllLanguagesTableData{.name = QStringLiteral("Nameless")});
        d.insert(d.customerLanguagesTable(),
                 CustomerLanguagesTableData{.id = 9, .languageId = 1, .masterUserId = 7, .strings = QStringLiteral(R"({"hello":"Hello"})"),
                                            .language = QStringLiteral(R"({"id":1,"languagecode":"en","languageflag":"gb.png"})")});
        // This repeats id 9 of the row before it: the customer languages table takes the same id
        // twice, and both rows are expected back. It also has no language text, so its language
        // stays empty.
        d.insert(d.customerLanguagesTable(), CustomerLanguagesTableData{.id = 9, .languageId = 2});
        // Gives the payment types a row, so that finding this table empty after deleteTables shows
        // that something was removed.
        d.insert(d.paymentTypesTable(), PaymentTypesTableData{.paymentType = 1, .customData = QStringLiteral("null")});
    }
};

QList<qint64> idsOf(const auto& records) {
    QList<qint64> ids;
    for (const auto& r : records) {
        // Some records hold a plain id and others an optional one; the branch is picked at compile
        // time for the record type. A missing id shows as -1, so that ids 1 and none give {1, -1}
        // and the gap stays visible in a comparison.
        if constexpr (requires { r.id.value_or(0); }) ids << r.id.value_or(-1);
        else ids << r.id;
    }
    return ids;
}

}  // namespace

// Each slot builds its own Fixture, and with it a new folder and helper, so no case sees rows left
// by another. QCOMPARE and QVERIFY leave the slot when they fail, which is why sizes and has_value
// are checked before elements are read.
class DatabaseReadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFileIsDbSqliteInTheDocumentsFolder() {
        TestWorld world;
        // Test mode is a process-wide switch. It has to be on both when the helper works out its
        // path and when the expected path is built, and it is turned off again for the cases that
        // follow.
        QStandardPaths::setTestModeEnabled(true);
        DatabaseHelper helper;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(waitForTask(helper.getDbPath()), QDir(documents).filePath(QStringLiteral("db.sqlite")));
        QStandardPaths::setTestModeEnabled(false);

        Fixture f;
        QCOMPARE(waitForTask(f.helper->getDbPath()), f.path());
        QCOMPARE(&GVariables::dbHelper(), f.helper);
        // Every caller shares the one Database, made at the first call.
        Database* first = waitForTask(f.helper->getDatabase());
        QCOMPARE(waitForTask(f.helper->getDatabase()), first);
        QVERIFY(!QFileInfo::exists(f.path()));  // opened by the first statement, not before
        // The result does not matter here: the read is the first statement to run, and that is
        // what makes the file appear. The pointer is compared once more afterwards, because
        // opening must not swap the Database for another.
        waitForTask(f.helper->getSettingsFromDb());
        QVERIFY(QFileInfo::exists(f.path()));
        QCOMPARE(waitForTask(f.helper->getDatabase()), first);
    }

    void readsStartedTogetherShareOneOpening() {
        Fixture f;
        QStringList seen;
        f.db().setStatementObserver([&seen](const QString& sql) { seen << sql; });
        // Started without waiting, as the splash screen, the heartbeat and the language service do.
        auto settings = f.helper->getSettingsFromDb();
        auto ads = f.helper->getSlidersFromDb();
        auto languages = f.helper->getLanguagesFromDb();
        QVERIFY(waitForTask(std::move(settings)).isEmpty());
        QVERIFY(waitForTask(std::move(ads)).isEmpty());
        QVERIFY(waitForTask(std::move(languages)).allLanguages->isEmpty());
        // The opening reads the version once and sets it once to 2. A second opening by the other
        // two reads would raise the first count.
        QCOMPARE(seen.count(QStringLiteral("PRAGMA user_version;")), 1);
        QCOMPARE(seen.count(QStringLiteral("PRAGMA user_version = 2;")), 1);
    }

    void everyReadOnEmptyTables() {
        Fixture f;
        QVERIFY(waitForTask(f.helper->getSettingsFromDb()).isEmpty());
        QVERIFY(waitForTask(f.helper->getCategoriesFromDb()).isEmpty());
        QVERIFY(waitForTask(f.helper->getOrderTagsFromDb()).isEmpty());
        QVERIFY(waitForTask(f.helper->getProductPortionsFromDb()).isEmpty());
        // An id without a portion gives an empty list, not an error.
        QVERIFY(waitForTask(f.helper->getProductPortionsFromDb(7)).isEmpty());
        QVERIFY(waitForTask(f.helper->getSlidersFromDb()).isEmpty());
        QVERIFY(waitForTask(f.helper->getSlidersFromDb(true)).isEmpty());
        const LanguageModel languages = waitForTask(f.helper->getLanguagesFromDb());
        // Both language lists have to be present and empty. An optional without a list would be a
        // different result, and the comparison tells the two apart.
        QCOMPARE(languages.allLanguages, std::optional<QList<AllLanguageModel>>(QList<AllLanguageModel>()));
        QCOMPARE(languages.customerLanguages, std::optional<QList<CustomerLanguages>>(QList<CustomerLanguages>()));
        QCOMPARE(waitForTask(f.helper->getTagGroupName(5)), std::optional<QString>());
        // Emptying tables that are already empty is allowed and, like the reads above, leaves no
        // event.
        waitForTask(f.helper->deleteTables());
        QVERIFY(f.log->events.isEmpty());
    }

    void settingsCategoriesTagsAndPortionsInInsertionOrder() {
        Fixture f;
        f.fill();
        const QList<SettingsTableData> settings = waitForTask(f.helper->getSettingsFromDb());
        QCOMPARE(idsOf(settings), (QList<qint64>{1, 2}));
        QCOMPARE(settings.last().currency, std::optional<QString>(QStringLiteral("GBP")));
        QCOMPARE(settings.last().showVat, std::optional<bool>(true));

        const QList<CategoryModel> categories = waitForTask(f.helper->getCategoriesFromDb());
        QCOMPARE(idsOf(categories), (QList<qint64>{20, 10}));  // row order, not id order
        QCOMPARE(categories.first().displayName, std::optional<QString>(QStringLiteral("Drinks")));
        QCOMPARE(categories.first().isActive, std::optional<bool>(true));
        QVERIFY(categories.first().products.has_value());
        QCOMPARE(idsOf(*categories.first().products), (QList<qint64>{11, 12}));
        QCOMPARE(categories.first().products->at(1).displayName, std::optional<QString>(QStringLiteral("Coffee")));
        // The stored "[]" gives a list with no products, which differs from having no list at all.
        QVERIFY(categories.last().products.has_value() && categories.last().products->isEmpty());

        const QList<OrderTagModel> tags = waitForTask(f.helper->getOrderTagsFromDb());
        QCOMPARE(idsOf(tags), (QList<qint64>{1, 2, 3}));
        QVERIFY(!tags.at(0).tagGroup.has_value());
        QCOMPARE(tags.at(2).tagGroup->velmoName, std::optional<QString>(QStringLiteral("Sauces")));

        QCOMPARE(idsOf(waitForTask(f.helper->getProductPortionsFromDb())), (QList<qint64>{31, 30}));
        // The argument is the portion's own id, not its product's: 31 finds the one portion
        // "Small", although product 11 has two portions. Likewise 7 finds nothing further down.
        const QList<PortionModel> one = waitForTask(f.helper->getProductPortionsFromDb(31));
        QCOMPARE(idsOf(one), QList<qint64>{31});
        QCOMPARE(one.first().price, std::optional<double>(12.0));
        QCOMPARE(waitForTask(f.helper->getProductPortionsFromDb(30)).first().price, std::optional<double>());
        QVERIFY(waitForTask(f.helper->getProductPortionsFromDb(7)).isEmpty());
        QVERIFY(f.log->events.isEmpty());
    }

    // The first screen's portions: those of the products shown, in the order of all portions,
    // also for a list longer than one statement binds.
    void portionsOfSomeProducts() {
        Fixture f;
        f.fill();
        Database& d = f.db();
        // With these two rows the portions stand in the order 31, 30, 32, 33, belonging to the
        // products 11, 11, 12 and 13.
        d.insert(d.portionsTable(), PortionsTableData{.id = 32, .productId = 12, .price = QStringLiteral("3.5")});
        d.insert(d.portionsTable(), PortionsTableData{.id = 33, .productId = 13});
        DatabaseHelper* h = f.helper;
        QCOMPARE(idsOf(waitForTask(h->getPortionsOfProductsFromDb({11}))), (QList<qint64>{31, 30}));
        // The order asked for does not count. Product 13 is named first, yet its portion 33 comes
        // last because it was stored last.
        QCOMPARE(idsOf(waitForTask(h->getPortionsOfProductsFromDb({13, 11}))), (QList<qint64>{31, 30, 33}));
        QCOMPARE(waitForTask(h->getPortionsOfProductsFromDb({12})).first().price, std::optional<double>(3.5));
        QVERIFY(waitForTask(h->getPortionsOfProductsFromDb({99})).isEmpty());
        QVERIFY(waitForTask(h->getPortionsOfProductsFromDb({})).isEmpty());
        QList<qint64> many;
        // The loop stops once the list holds one id more than maxBoundValues, and product 12 is
        // added behind them. No product has an id from 1000 up, so the only match lies beyond what
        // one statement can bind; a read that stopped after the first batch would return nothing.
        for (qint64 id = 1000; many.size() <= DatabaseHelper::maxBoundValues; ++id) many << id;
        many << 12;
        QCOMPARE(idsOf(waitForTask(h->getPortionsOfProductsFromDb(many))), (QList<qint64>{32}));
        QVERIFY(f.log->events.isEmpty());
    }

    void advertisementsAndBannersBySection() {
        Fixture f;
        f.fill();
        // Each read leaves out just the other one's section: the plain call drops section 1 and
        // the call with true drops section 0. Slider 42 with section 2 and slider 43 without a
        // section appear in both.
        QCOMPARE(idsOf(waitForTask(f.helper->getSlidersFromDb())), (QList<qint64>{40, 42, 43}));
        QCOMPARE(idsOf(waitForTask(f.helper->getSlidersFromDb(true))), (QList<qint64>{41, 42, 43}));
        QCOMPARE(waitForTask(f.helper->getSlidersFromDb()).first().filename, std::optional<QString>(QStringLiteral("home.png")));
    }

    void languages() {
        Fixture f;
        f.fill();
        const LanguageModel languages = waitForTask(f.helper->getLanguagesFromDb());
        QCOMPARE(languages.allLanguages->size(), 2);
        const AllLanguageModel& english = languages.allLanguages->first();
        QCOMPARE(english.id, std::optional<qint64>(1));
        QCOMPARE(english.name, std::optional<QString>(QStringLiteral("English")));
        QCOMPARE(english.languageflag, std::optional<QString>(QStringLiteral("gb.png")));
        QCOMPARE(english.languagecode, std::optional<QString>(QStringLiteral("en")));
        QCOMPARE(languages.allLanguages->at(1).id, std::optional<qint64>());

        // Two rows come back although both have id 9, so the read must not merge customer
        // languages by id.
        QCOMPARE(languages.customerLanguages->size(), 2);
        const CustomerLanguages& first = languages.customerLanguages->first();
        QCOMPARE(first.languageId, std::optional<qint64>(1));
        QVERIFY(first.language.has_value());
        QCOMPARE(first.language->languagecode, std::optional<QString>(QStringLiteral("en")));
        // The second row has a languageId but no language text; the language is not looked up from
        // the other table to fill it.
        QVERIFY(!languages.customerLanguages->at(1).language.has_value());
    }

    void tagGroupNames() {
        Fixture f;
        // This has to run before fill, whose first insert creates the file and would hide whether
        // this call touched it.
        QCOMPARE(waitForTask(f.helper->getTagGroupName(std::nullopt)), std::optional<QString>());
        QVERIFY(!QFileInfo::exists(f.path()));  // an empty id reads nothing
        f.fill();
        // An empty answer has three causes in this case: no id was given, the first link of group
        // 5 has no group text, or no link has group 99. Group 6 is the one that yields a name.
        QCOMPARE(waitForTask(f.helper->getTagGroupName(6)), std::optional<QString>(QStringLiteral("Sauces")));
        // The group's first link carries no group: a later one does not count.
        QCOMPARE(waitForTask(f.helper->getTagGroupName(5)), std::optional<QString>());
        QCOMPARE(waitForTask(f.helper->getTagGroupName(99)), std::optional<QString>());
    }

    void aHostileTextRoundTripsUnchanged() {
        Fixture f;
        Database& db = f.db();
        const QStringList hostile = {QStringLiteral("Robert'); DROP TABLE \"categories_table\"; --"),
                                     QStringLiteral("\" OR 1=1; DROP TABLE portions_table; --"), QStringLiteral("'';\"\";\\n ? ?1 :name @x $y"),
                                     QStringLiteral("Ümlaut ✓ 中文 \u0001")};
        // Ids start at 1 while the list starts at 0, so the portion read by id 2 further down
        // carries hostile.at(1).
        qint64 id = 1;
        for (const QString& text : hostile) {
            db.insert(db.categoriesTable(), CategoriesTableData{.id = id, .displayName = text, .productsJson = QStringLiteral("[]")});
            db.insert(db.portionsTable(), PortionsTableData{.id = id, .displayName = text});
            ++id;
        }
        const QList<CategoryModel> categories = waitForTask(f.helper->getCategoriesFromDb());
        QCOMPARE(categories.size(), hostile.size());
        for (int i = 0; i < hostile.size(); ++i) QCOMPARE(categories.at(i).displayName, std::optional<QString>(hostile.at(i)));
        const QList<PortionModel> portions = waitForTask(f.helper->getProductPortionsFromDb(2));
        QCOMPARE(portions.size(), 1);
        QCOMPARE(portions.first().displayName, std::optional<QString>(hostile.at(1)));
        SqliteProbe probe(f.path());
        // All eight tables are still there, so none of the DROP texts ran as a statement.
        QCOMPARE(probe.tableSql().size(), 8);
    }

    // A cache of another schema version is no failure: it is put aside for a fresh one, which
    // reads as a first setup's, and the event says where the old file went.
    void aCacheOfAnotherVersionIsReplacedAndTold() {
        Fixture f;
        {
            // The helper has not opened anything yet, so the probe can create the file first. The
            // block ends the probe's connection before the helper opens the file and puts it
            // aside.
            SqliteProbe probe(f.path());
            QCOMPARE(probe.exec(QStringLiteral("CREATE TABLE \"settings_table\" (\"id\" INTEGER);")), QString());
            QCOMPARE(probe.exec(QStringLiteral("INSERT INTO \"settings_table\" VALUES (1);")), QString());
            // A fresh cache gets version 2, so 3 marks this file as one of another schema.
            QCOMPARE(probe.exec(QStringLiteral("PRAGMA user_version = 3;")), QString());
        }
        // The old file holds a settings row with id 1; an empty result shows that the read came
        // from the fresh file.
        QVERIFY(waitForTask(f.helper->getSettingsFromDb()).isEmpty());
        // The check is repeated while the event loop runs, so the event may also arrive after the
        // read has returned.
        QTRY_COMPARE(f.log->eventsWithStage(DatabaseHelper::replacedStage).size(), 1);
        const LogModel told = f.log->eventsWithStage(DatabaseHelper::replacedStage).first();
        QVERIFY(told.error);
        for (const QString& part : {f.path(), QStringLiteral("schema version 3"), f.path() + QStringLiteral(".version-3"),
                                    QStringLiteral("next synchronisation")})
            QVERIFY2(told.error->contains(part), qPrintable(*told.error));
        // The file put aside still carries version 3, so it is the old cache and not a copy of the
        // new one.
        QCOMPARE(SqliteProbe(f.path() + QStringLiteral(".version-3")).userVersion(), 3);
        // Replacing the file is the one thing told; the read that set it off adds no failure of
        // its own.
        QCOMPARE(f.log->events.size(), 1);
    }

    void eachFailingReadLogsItsStageAndFailsWithTheSameError() {
        Fixture f;
        {
            // Fills the file with 6600 bytes of plain text (66 characters, 100 times), which
            // SQLite refuses with "file is not a database" at the first statement. The block
            // closes the file, so the text is on disk before the helper opens it.
            QFile file(f.path());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("this is not an SQLite file, just some text that happens to be here").repeated(100));
        }
        struct Case {
            QString stage;
            std::function<void()> read;
        };
        DatabaseHelper* h = f.helper;
        const QList<Case> cases = {
            {QStringLiteral("Get Settings From Db"), [h] { waitForTask(h->getSettingsFromDb()); }},
            {QStringLiteral("Get Categories From Db"), [h] { waitForTask(h->getCategoriesFromDb()); }},
            {QStringLiteral("Get Order Tags From Db"), [h] { waitForTask(h->getOrderTagsFromDb()); }},
            {QStringLiteral("Get Product Portions FromDb"), [h] { waitForTask(h->getProductPortionsFromDb(1)); }},
            {QStringLiteral("Get Product Portions FromDb"), [h] { waitForTask(h->getPortionsOfProductsFromDb({1})); }},
            {QStringLiteral("Get Sliders(Ads) From DB"), [h] { waitForTask(h->getSlidersFromDb(true)); }},
        };
        for (const Case& c : cases) {
            // Events are cleared for each case, so that the count of one below covers this read
            // alone. The same helper is used throughout, which also shows that the failed opening
            // fails again at each later read.
            f.log->events.clear();
            const QString error = failureOf(c.read);
            QVERIFY2(error.contains(QStringLiteral("not a database")), qPrintable(c.stage + u' ' + error));
            QCOMPARE(f.log->events.size(), 1);
            QCOMPARE(f.log->events.first().stage, c.stage);
            // The caller and the log have to get the same text, so an error on screen can be found
            // among the events.
            QCOMPARE(f.log->events.first().error, std::optional<QString>(error));
        }

        // These pass their errors on unlogged (the tag group name's read of the order tags logs once).
        f.log->events.clear();
        QVERIFY(!failureOf([h] { waitForTask(h->getLanguagesFromDb()); }).isEmpty());
        QVERIFY(f.log->events.isEmpty());
        QVERIFY(!failureOf([h] { waitForTask(h->getTagGroupName(1)); }).isEmpty());
        // The single event carries the stage of the order tags read, which getTagGroupName goes
        // through. A second event would mean that the outer call logs the same failure again.
        QCOMPARE(f.log->events.size(), 1);
        QCOMPARE(f.log->events.first().stage, QStringLiteral("Get Order Tags From Db"));

        // Emptying logs its error as the description: an informational event.
        f.log->events.clear();
        const QString error = failureOf([h] { waitForTask(h->deleteTables()); });
        QVERIFY(!error.isEmpty());
        QCOMPARE(f.log->events.size(), 1);
        QCOMPARE(f.log->events.first().stage, QStringLiteral("Delete Tables"));
        QCOMPARE(f.log->events.first().description, error);
        // With no error set, the event counts as information, even though the caller still gets
        // the exception.
        QVERIFY(!f.log->events.first().error.has_value());
    }

    void linksSharingAGroupTextReadAsEachRowAlone() {
        Fixture f;
        Database& db = f.db();
        TagGroup sauces;
        sauces.id = 6;
        sauces.velmoName = QStringLiteral("Sauces");
        Tags mayo;
        mayo.id = 61;
        mayo.displayName = QStringLiteral("Mayo");
        mayo.price = 0.5;
        sauces.tags = QList<Tags>{mayo};
        // Rows 1, 3 and 7 hold this very text. Row 8 has the same tagGroupId 6 but the text of
        // "Old sauces", so a decoded group reused by its id and not by its text would give row 8
        // the wrong name.
        const QString saucesText = dumped(sauces.toJson());
        // The same group text on several links, between links with other texts, none, and JSON null.
        const QList<OrderTagTableData> stored = {
            {.id = 1, .productId = 11, .tagGroupId = 6, .tagGroup = saucesText},
            {.id = 2, .productId = 12, .tagGroupId = 5, .tagGroup = tagGroupJson(5, "Late")},
            {.id = 3, .productId = 12, .tagGroupId = 6, .portionName = QStringLiteral("Large"), .tagGroup = saucesText},
            {.id = 4, .productId = 13, .tagGroupId = 7},
            {.id = 5, .productId = 13, .tagGroupId = 8, .tagGroup = QStringLiteral("null")},
            {.id = 6, .productId = 14, .tagGroupId = 8, .tagGroup = QStringLiteral("null")},
            {.id = 7, .productId = 14, .tagGroupId = 6, .tagGroup = saucesText, .categoryId = 3},
            {.id = 8, .productId = 15, .tagGroupId = 6, .tagGroup = tagGroupJson(6, "Old sauces")},  // same group, other text
        };
        for (const OrderTagTableData& row : stored) db.insert(db.orderTagTable(), row);

        const QList<OrderTagModel> links = waitForTask(f.helper->getOrderTagsFromDb());
        QCOMPARE(links.size(), stored.size());
        // The expected value is built from each row on its own, so whatever the read shares
        // between rows must not show in the result.
        for (qsizetype i = 0; i < stored.size(); ++i) QCOMPARE(links.at(i), OrderTagModel::fromDb(stored.at(i).toJson()));
        QCOMPARE(links.at(6).tagGroup->tags->first().displayName, std::optional<QString>(QStringLiteral("Mayo")));
        // Row 7 has its group text in common with rows 1 and 3, but the category id is its own:
        // only the group may be shared, not the whole link.
        QCOMPARE(links.at(6).categoryId, std::optional<qint64>(3));
        // The text "null" in row 6 reads as no group, just like row 4, which has no text.
        QVERIFY(!links.at(5).tagGroup.has_value());
        QCOMPARE(links.at(7).tagGroup->velmoName, std::optional<QString>(QStringLiteral("Old sauces")));

        // A malformed text fails the read, wherever it stands.
        db.insert(db.orderTagTable(), OrderTagTableData{.id = 9, .tagGroupId = 6, .tagGroup = saucesText.chopped(1)});
        QVERIFY(failureOf([&] { waitForTask(f.helper->getOrderTagsFromDb()); }).contains(QStringLiteral("tagGroup")));
    }

    // Portions and categories read as each row's JSON form reads, whatever the row holds.
    void portionsAndCategoriesReadAsEachRowAlone() {
        Fixture f;
        Database& db = f.db();
        const QList<PortionsTableData> portions = {
            {.id = 1, .displayName = QStringLiteral("Small"), .velmoName = QStringLiteral("S"), .velmoId = 9, .productId = 11,
             .price = QStringLiteral("12.0"), .sortOrder = 2},
            {.id = 2, .productId = 11},
            {.id = 3, .displayName = QStringLiteral("Ümlaut ✓ 中文"), .price = QStringLiteral("0.30000000000000004")},
            {.id = 4, .price = QStringLiteral("-1e3")},
        };
        for (const PortionsTableData& row : portions) db.insert(db.portionsTable(), row);
        const QList<PortionModel> read = waitForTask(f.helper->getProductPortionsFromDb());
        QCOMPARE(read.size(), portions.size());
        // The rows cover a full record, one with hardly anything set, a price that needs all 17
        // digits to keep its exact value, and a negative one with an exponent, "-1e3" for -1000.
        // Each has to equal what fromDb gives for the row's JSON.
        for (qsizetype i = 0; i < portions.size(); ++i) QCOMPARE(read.at(i), PortionModel::fromDb(portions.at(i).toJson()));
        // One price that is no number fails the read of all portions, the four good rows included,
        // and the error names the column. It goes in last because no full read of the portions can
        // succeed after it.
        db.insert(db.portionsTable(), PortionsTableData{.id = 5, .price = QStringLiteral("twelve")});
        QVERIFY(failureOf([&] { waitForTask(f.helper->getProductPortionsFromDb()); }).contains(QStringLiteral("price")));

        ProductModel named = product(11, "Ümlaut ✓ 中文 \"quoted\"");
        named.desc = QStringLiteral("<p>Line\nbreak</p>");
        const QList<CategoriesTableData> categories = {
            {.id = 1, .velmoId = 3, .displayName = QStringLiteral("Çay"), .isActive = true, .productsJson = productsJson({named, product(12, "Coffee")}),
             .savedPath = QStringLiteral("/media/tea.png")},
            {.id = 2, .productsJson = QStringLiteral("[]")},
            {.id = 3, .productsJson = QStringLiteral("null")},
        };
        for (const CategoriesTableData& row : categories) db.insert(db.categoriesTable(), row);
        const QList<CategoryModel> menu = waitForTask(f.helper->getCategoriesFromDb());
        QCOMPARE(menu.size(), categories.size());
        // The three product texts are a filled array, "[]" and "null", so this also checks that
        // the last two stay as different as fromDb makes them.
        for (qsizetype i = 0; i < categories.size(); ++i) QCOMPARE(menu.at(i), CategoryModel::fromDb(categories.at(i).toJson()));
        QCOMPARE(menu.first().products->first().displayName, named.displayName);
    }

    void aStoredListThatIsNoJsonFailsTheWholeRead() {
        Fixture f;
        f.fill();
        Database& db = f.db();
        // The text breaks off inside its first object. The two categories from fill could be
        // decoded, but the caller gets an error and no partial menu.
        db.insert(db.categoriesTable(), CategoriesTableData{.id = 30, .productsJson = QStringLiteral("[{\"id\": 1")});
        const QString error = failureOf([&] { waitForTask(f.helper->getCategoriesFromDb()); });
        QVERIFY(!error.isEmpty());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Categories From Db")).size(), 1);
        QCOMPARE(f.log->events.first().error, std::optional<QString>(error));
    }

    // The first screen's read: every row, the product list of one position alone decoded; the
    // others are left unread, a list that is no JSON among them.
    void categoriesWithTheProductsOfOnePosition() {
        Fixture f;
        f.fill();  // "Drinks" with two products, then "Empty" with an empty list
        Database& db = f.db();
        db.insert(db.categoriesTable(), CategoriesTableData{.id = 30, .displayName = QStringLiteral("Broken"),
                                                             .productsJson = QStringLiteral("[{\"id\": 1")});
        // The argument is a position in row order, not an id: 0 is "Drinks" with id 20, 1 is
        // "Empty" with id 10 and 2 is "Broken" with id 30.
        const QList<CategoryModel> first = waitForTask(f.helper->getCategoriesFromDb(0));
        QCOMPARE(first.size(), 3);
        QCOMPARE(first.at(0).products->size(), 2);
        // Lists that were not decoded are absent, not empty, so a caller can tell "not read" from
        // "no products". "Empty" shows both: absent here, present and empty when position 1 is
        // asked for.
        QVERIFY(!first.at(1).products && !first.at(2).products);
        const QList<CategoryModel> second = waitForTask(f.helper->getCategoriesFromDb(1));
        QCOMPARE(second.size(), 3);
        QVERIFY(!second.at(0).products && !second.at(2).products);
        QVERIFY(second.at(1).products && second.at(1).products->isEmpty());
        // The rows themselves read as the whole read gives them.
        const QStringList names = {QStringLiteral("Drinks"), QStringLiteral("Empty"), QStringLiteral("Broken")};
        for (qsizetype i = 0; i < 3; ++i) {
            // The two reads differ only in which product list they decoded. Both lists are cleared
            // on copies, so that comparing the models covers the remaining fields.
            CategoryModel a = first.at(i);
            CategoryModel b = second.at(i);
            a.products.reset();
            b.products.reset();
            QCOMPARE(a, b);
            QCOMPARE(a.displayName, std::optional<QString>(names.at(i)));
        }
        // Position 3 is just past the last row and -1 lies before the first. Neither is an error;
        // the rows come back with no list decoded.
        for (qsizetype at : {qsizetype(3), qsizetype(-1)})
            for (const CategoryModel& category : waitForTask(f.helper->getCategoriesFromDb(at))) QVERIFY(!category.products);
        // The list that is no JSON fails the read that decodes it, and that read alone.
        QVERIFY(f.log->eventsWithStage(QStringLiteral("Get Categories From Db")).isEmpty());
        // By now the row with the broken text has been read four times, for the positions 0, 1, 3
        // and -1, without an event. Position 2 is the first to decode it.
        QVERIFY(!failureOf([&] { waitForTask(f.helper->getCategoriesFromDb(2)); }).isEmpty());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Categories From Db")).size(), 1);
    }

    void deleteTablesEmptiesAllEight() {
        Fixture f;
        f.fill();
        waitForTask(f.helper->deleteTables());
        // The separate connection sees only what is committed, so zero rows here means that the
        // emptying has reached the file.
        SqliteProbe probe(f.path());
        for (const char* table : {"settings_table", "categories_table", "order_tag_table", "sliders_table", "portions_table",
                                  "payment_types_table", "all_languages_table", "customer_languages_table"})
            QCOMPARE(probe.scalar(QStringLiteral("SELECT count(*) FROM \"%1\";").arg(QLatin1String(table))).toInt(), 0);
        // The rows are gone but the eight tables remain, so the cache can be refilled without
        // being set up again.
        QCOMPARE(probe.tableSql().size(), 8);
        QVERIFY(f.log->events.isEmpty());
    }

    void aGroupOfWritesCommitsOrRollsBackAsOne() {
        Fixture f;
        f.fill();
        DatabaseHelper* h = f.helper;
        Database& db = f.db();
        // A refill that fails half-way leaves the previous cache whole.
        const QString error = failureOf([&] {
            waitForTask(h->inTransaction([&db]() -> QCoro::Task<void> {
                // The pause makes the task suspend while its transaction is open, so the group has
                // to hold across a return to the event loop.
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));  // the writes span waits
                for (DbTable* table : db.allSchemaEntities()) db.deleteAll(*table);
                db.insert(db.slidersTable(), SlidersTableData{.id = 1});
                // By this point every table has been emptied and one slider written. The repeated
                // id breaks the unique rule, and the error has to undo all of that and still reach
                // the caller.
                db.insert(db.slidersTable(), SlidersTableData{.id = 1});  // unique id: fails
            }));
        });
        QVERIFY2(error.contains(QStringLiteral("UNIQUE")), qPrintable(error));
        QVERIFY(!db.inTransaction());
        // The sliders from before the group are back, and slider 1 is not among them. The two
        // settings rows below show that the rollback covers the other tables too.
        QCOMPARE(idsOf(waitForTask(h->getSlidersFromDb(true))), (QList<qint64>{41, 42, 43}));
        QCOMPARE(waitForTask(h->getSettingsFromDb()).size(), 2);

        // Reads during the group see its writes; the group is committed when it completes.
        QList<qint64> seenInside;
        waitForTask(h->inTransaction([&]() -> QCoro::Task<void> {
            db.deleteAll(db.slidersTable());
            db.insert(db.slidersTable(), SlidersTableData{.id = 50, .section = 0});
            // The read runs while the group is still open and finds slider 50 alone, so it goes
            // through the connection that made the writes.
            seenInside = idsOf(co_await h->getSlidersFromDb());
        }));
        QCOMPARE(seenInside, QList<qint64>{50});
        SqliteProbe probe(f.path());
        // The probe has its own connection and could not see an open group's writes, so finding
        // row 50 proves the commit.
        QCOMPARE(probe.rows(QStringLiteral("SELECT id FROM sliders_table;")), (QList<QVariantList>{{50}}));

        // One group at a time.
        bool innerRan = false;
        const QString nested = failureOf([&] {
            waitForTask(h->inTransaction([&]() -> QCoro::Task<void> {
                // The inner group is refused before its function runs, so innerRan stays false.
                // The error travels out through the outer group, which ends as well: no
                // transaction is left open behind it.
                co_await h->inTransaction([&]() -> QCoro::Task<void> {
                    innerRan = true;
                    co_return;
                });
            }));
        });
        QVERIFY2(nested.contains(QStringLiteral("already running")), qPrintable(nested));
        QVERIFY(!innerRan);
        QVERIFY(!db.inTransaction());
    }
};

// The class has Q_OBJECT but lives in a .cpp file, so its moc file has to be included at the end,
// after the full class definition.
KIOSK_TEST(DatabaseReadsTest)
#include "tst_reads.moc"
