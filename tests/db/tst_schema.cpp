/*
 * Runs Database against real SQLite files in temporary folders and checks the outcome with a
 * separate SqliteProbe, so that errors in Database cannot hide themselves. Database does its work
 * on the first query, not in its constructor: that is when it creates the tables, accepts a
 * version 2 file, moves another version aside or fails. Observers must therefore be set before the
 * first select or insert. File digests taken before and after show whether a file was altered. The
 * table texts in kExpectedTables serve both as the stored schema and, with a changed beginning, as
 * the statements Database has to send.
 */
#include "DbTestSupport.h"
#include "SqliteProbe.h"
#include "TestMain.h"
#include "db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The eight tables as SQLite keeps them, in creation order.
const QStringList kExpectedTables = {
    R"(CREATE TABLE "settings_table" ("id" INTEGER NOT NULL UNIQUE, "master_user_id" INTEGER NOT NULL, "currency_position" INTEGER NULL, "currency" TEXT NULL, "category_position" INTEGER NULL, "font" TEXT NULL, "idle_timer" INTEGER NULL, "logo" TEXT NULL, "restaurant_name" TEXT NULL, "banner_height" INTEGER NULL, "background_color" TEXT NULL, "background_type" INTEGER NULL, "category_background_color" TEXT NULL, "category_font_size" INTEGER NULL, "category_row_count" INTEGER NULL, "category_text_color" TEXT NULL, "default_render_style" INTEGER NULL, "distance_between_categories" INTEGER NULL, "distance_between_products" INTEGER NULL, "distance_between_screen" INTEGER NULL, "entity_background_color" TEXT NULL, "entity_text_color" TEXT NULL, "header_logo" TEXT NULL, "background_image" TEXT NULL, "header_color" TEXT NULL, "product_background_color" TEXT NULL, "product_font_size" INTEGER NULL, "product_line_row_count" INTEGER NULL, "product_row_count" INTEGER NULL, "product_text_color" TEXT NULL, "product_title_color" TEXT NULL, "slide_delay" INTEGER NULL, "text_color" TEXT NULL, "transparency" INTEGER NULL, "send_receipt" INTEGER NULL CHECK ("send_receipt" IN (0, 1)), "kiosk_order_tag_groups" INTEGER NULL, "vat_status" INTEGER NULL CHECK ("vat_status" IN (0, 1)), "show_vat_department" INTEGER NULL CHECK ("show_vat_department" IN (0, 1)), "show_vat" INTEGER NULL CHECK ("show_vat" IN (0, 1))))",
    R"(CREATE TABLE "categories_table" ("id" INTEGER NOT NULL UNIQUE, "velmo_id" INTEGER NULL, "velmo_name" TEXT NULL, "vat_department" TEXT NULL, "display_name" TEXT NULL, "parent_id" INTEGER NULL, "sort_order" INTEGER NULL, "display_picture" TEXT NULL, "is_active" INTEGER NULL CHECK ("is_active" IN (0, 1)), "master_user_id" INTEGER NULL, "created_at" TEXT NULL, "updated_at" TEXT NULL, "products_json" TEXT NULL, "saved_path" TEXT NULL))",
    R"(CREATE TABLE "order_tag_table" ("id" INTEGER NOT NULL UNIQUE, "velmo_id" INTEGER NULL, "product_id" INTEGER NULL, "user_role_id" INTEGER NULL, "ticket_type_id" INTEGER NULL, "tag_group_id" INTEGER NULL, "updated_at" TEXT NULL, "created_at" TEXT NULL, "portion_name" TEXT NULL, "group_code_name" TEXT NULL, "tag_group" TEXT NULL, "terminal_id" INTEGER NULL, "department_id" INTEGER NULL, "category_id" INTEGER NULL))",
    R"(CREATE TABLE "sliders_table" ("id" INTEGER NOT NULL UNIQUE, "filename" TEXT NULL, "master_user_id" INTEGER NULL, "created_at" TEXT NULL, "saved_path" TEXT NULL, "section" INTEGER NULL))",
    R"(CREATE TABLE "portions_table" ("id" INTEGER NOT NULL UNIQUE, "display_name" TEXT NULL, "velmo_name" TEXT NULL, "velmo_id" INTEGER NULL, "product_id" INTEGER NULL, "price" TEXT NULL, "sort_order" INTEGER NULL))",
    R"(CREATE TABLE "payment_types_table" ("payment_type" INTEGER NULL, "master_user_id" INTEGER NULL, "name" TEXT NULL, "display_name" TEXT NULL, "custom_data" TEXT NULL, "created_at" TEXT NULL, "updated_at" TEXT NULL, "velmo_id" TEXT NULL))",
    R"(CREATE TABLE "all_languages_table" ("id" INTEGER NULL, "name" TEXT NULL, "language_flag" TEXT NULL, "language_code" TEXT NULL))",
    R"(CREATE TABLE "customer_languages_table" ("id" INTEGER NULL, "language_id" INTEGER NULL, "master_user_id" INTEGER NULL, "strings" TEXT NULL, "language" TEXT NULL))",
};

// The observer keeps the bare pointer, so the list has to outlive the statements run by db; the
// tests declare it before the block that holds the Database. Statements run before this call are
// not recorded.
void recordInto(Database& db, QStringList* seen) {
    db.setStatementObserver([seen](const QString& sql) { seen->append(sql); });
}

// The filter looks at the first word alone, so a CREATE INDEX or CREATE TRIGGER would be kept too
// and upset the comparison with the expected tables.
QStringList creates(const QStringList& statements) {
    QStringList out;
    for (const QString& s : statements)
        if (s.startsWith(QStringLiteral("CREATE"))) out << s;
    return out;
}

}  // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewFileGetsTheEightTablesInOrderAndVersionTwo() {
        TempCacheFolder tmp;
        const QString path = tmp.file(QStringLiteral("missing/folder/db.sqlite"));  // folder created on demand
        QStringList seen;
        {
            Database db(path);
            QVERIFY(!QFileInfo::exists(path));  // making the object touches nothing
            recordInto(db, &seen);
            // This first query creates the folders, the file and the tables, and then finds the
            // settings table empty.
            QCOMPARE(db.select(db.settingsTable()).size(), 0);
        }
        SqliteProbe probe(path);
        QCOMPARE(probe.tableSql(), kExpectedTables);
        QCOMPARE(probe.userVersion(), 2);
        // Indexes are not counted, because SQLite itself adds one for a UNIQUE column such as
        // "id".
        QCOMPARE(probe.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'trigger');")).toInt(), 0);

        QStringList expectedStatements;
        // SQLite stores a table's text without IF NOT EXISTS and without the closing semicolon, so
        // both are put back here. The 12 replaced characters are "CREATE TABLE". The loop takes a
        // copy of each text because replace() changes the string in place.
        for (QString sql : kExpectedTables) expectedStatements << sql.replace(0, 12, QStringLiteral("CREATE TABLE IF NOT EXISTS")) + u';';
        QCOMPARE(creates(seen), expectedStatements);
        QVERIFY(seen.contains(QStringLiteral("PRAGMA user_version = 2;")));
        // The version has to come after the last table: a file that already said 2 with tables
        // still to be made would be taken for complete on the next opening. The comparison of
        // statements above ensures that the last one is in the list, so indexOf() cannot give -1
        // for it.
        QVERIFY(seen.indexOf(QStringLiteral("PRAGMA user_version = 2;")) > seen.indexOf(expectedStatements.last()));
    }

    void theDescribedSlidersStatement() {
        // Table descriptions need no file, so this path is never opened.
        Database db(QStringLiteral("unused"));
        QCOMPARE(db.slidersTable().schema().createStatement(),
                 QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "sliders_table" ("id" INTEGER NOT NULL UNIQUE, "filename" TEXT NULL, )"
                                R"("master_user_id" INTEGER NULL, "created_at" TEXT NULL, "saved_path" TEXT NULL, "section" INTEGER NULL);)"));
        QCOMPARE(db.categoriesTable().isActive().definition(), QStringLiteral(R"("is_active" INTEGER NULL CHECK ("is_active" IN (0, 1)))"));
        QCOMPARE(db.allSchemaEntities().size(), std::size_t(8));
        // Positions count from zero in creation order, which makes payment_types_table the sixth.
        QCOMPARE(db.allSchemaEntities().at(5)->actualTableName(), QStringLiteral("payment_types_table"));
        QCOMPARE(&db.slidersTable(), &db.slidersTable());  // built once and kept
        // The id is NOT NULL UNIQUE but no primary key. In SQLite it is therefore no alias of the
        // rowid, and an insert without an id gets none assigned.
        QVERIFY(db.slidersTable().primaryKey().empty());
        QCOMPARE(db.slidersTable().aliasedName(), QStringLiteral("sliders_table"));
        QCOMPARE(db.settingsTable().showVatDepartment().name(), QStringLiteral("show_vat_department"));
        QCOMPARE(db.settingsTable().showVatDepartment().tableName(), QStringLiteral("settings_table"));
    }

    void tableObjectsAreEqualByClassAndName() {
        Database a(QStringLiteral("a")), b(QStringLiteral("b"));
        QVERIFY(a.slidersTable() == b.slidersTable());
        QCOMPARE(a.slidersTable().hashCode(), b.slidersTable().hashCode());
        // The cast to the base class lets two different table classes be compared at run time.
        QVERIFY(!(a.slidersTable() == static_cast<const DbTable&>(a.portionsTable())));
    }

    void reopeningAVersionTwoFileWritesNothing() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        {
            Database db(path);
            db.insert(db.slidersTable(), SlidersTableData{.id = 1, .filename = QStringLiteral("a.png")});
        }
        // The digest is taken after the block above has ended, so the Database that wrote the row
        // is gone and the file is at rest.
        const QByteArray before = fileDigest(path);
        // The time of change also catches a rewrite that leaves the same bytes, which the digest
        // would miss.
        const QDateTime modified = QFileInfo(path).lastModified();
        QStringList seen;
        {
            Database db(path);
            recordInto(db, &seen);
            QCOMPARE(db.select(db.slidersTable()).size(), 1);
            QCOMPARE(db.select(db.categoriesTable()).size(), 0);
        }
        QVERIFY(creates(seen).isEmpty());
        QVERIFY(!seen.contains(QStringLiteral("PRAGMA user_version = 2;")));
        QCOMPARE(fileDigest(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    // No upgrade exists: the file is kept aside, whole, and a fresh cache takes its place, so
    // the kiosk can set itself up again instead of being refused for the run.
    void anotherVersionIsMovedAsideForAFreshCache_data() {
        // Qt Test calls this slot first and runs the test of the same name once per row. The
        // values lie on both sides of the current version, 2.
        QTest::addColumn<int>("version");
        QTest::newRow("older") << 1;
        QTest::newRow("newer") << 3;
    }
    void anotherVersionIsMovedAsideForAFreshCache() {
        QFETCH(int, version);
        TempCacheFolder tmp;
        const QString path = tmp.file();
        // The probe lives inside the lambda, so it is gone before Database opens the file. A
        // failing QCOMPARE in here returns from the lambda alone: the test is marked as failed but
        // carries on.
        const auto foreignFile = [&] {
            SqliteProbe probe(path);
            QCOMPARE(probe.exec(QStringLiteral("CREATE TABLE \"sliders_table\" (\"id\" INTEGER);")), QString());
            QCOMPARE(probe.exec(QStringLiteral("INSERT INTO \"sliders_table\" VALUES (7);")), QString());
            QCOMPARE(probe.exec(QStringLiteral("PRAGMA user_version = %1;").arg(version)), QString());
        };
        foreignFile();
        const QByteArray before = fileDigest(path);
        // For version 3 the kept file is the original path followed by ".version-3".
        const QString aside = path + QStringLiteral(".version-%1").arg(version);
        QList<QPair<int, QString>> told;
        {
            Database db(path);
            // The move happens during the first query, so an observer set after it would not be
            // told.
            db.setReplacementObserver([&told](int v, const QString& where) { told.append({v, where}); });
            QCOMPARE(failureOf([&] { QCOMPARE(db.select(db.slidersTable()).size(), 0); }), QString());
            QCOMPARE(told, (QList<QPair<int, QString>>{{version, aside}}));
            db.insert(db.slidersTable(), SlidersTableData{.id = 8});
            QCOMPARE(db.select(db.slidersTable()).size(), 1);
            // Later queries on the same object work on the fresh file and must not report or
            // repeat the move.
            QCOMPARE(told.size(), 1);
        }
        QCOMPARE(fileDigest(aside), before);
        {
            SqliteProbe kept(aside);
            QCOMPARE(kept.userVersion(), version);
            QCOMPARE(kept.tableSql().size(), 1);
        }
        {
            SqliteProbe fresh(path);
            QCOMPARE(fresh.userVersion(), 2);
            QCOMPARE(fresh.tableSql(), kExpectedTables);
        }

        // Another such file later never takes the first one's place.
        QVERIFY(QFile::remove(path));
        foreignFile();
        Database again(path);
        again.setReplacementObserver([&told](int v, const QString& where) { told.append({v, where}); });
        QCOMPARE(again.select(again.settingsTable()).size(), 0);
        // The name is already taken by the first file, so a number is added: for version 1 the
        // ending becomes ".version-1-2".
        QCOMPARE(told.last().second, aside + QStringLiteral("-2"));
        QCOMPARE(fileDigest(aside), before);
    }

    void aFileThatIsNoDatabaseIsRefusedAndLeftUnchanged() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file needs real content, since SQLite takes an empty one for a new database. The
            // 66 characters repeated 100 times give 6600 bytes, well beyond the 100 bytes of an
            // SQLite header.
            f.write(QByteArray("this is not an SQLite file, just some text that happens to be here").repeated(100));
        }
        const QByteArray before = fileDigest(path);
        Database db(path);
        // Unlike a database of another version, this file is not moved aside: the query fails, and
        // the same bytes stay at the same path.
        QVERIFY(!failureOf([&] { db.select(db.settingsTable()); }).isEmpty());
        QCOMPARE(fileDigest(path), before);
    }

    void aFailedCreationLeavesNoHalfSchemaAndIsTriedAgain() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        SqliteProbe probe(path);
        // An index under the third table's name makes that CREATE fail.
        QCOMPARE(probe.exec(QStringLiteral("CREATE TABLE other (a INTEGER);")), QString());
        // Tables and indexes share one set of names in SQLite. IF NOT EXISTS excuses an existing
        // table but not an index of that name, so the statement fails after the settings and
        // categories tables have been made.
        QCOMPARE(probe.exec(QStringLiteral("CREATE INDEX \"order_tag_table\" ON other (a);")), QString());

        Database db(path);
        QVERIFY(!failureOf([&] { db.select(db.settingsTable()); }).isEmpty());
        // Version 0 is what SQLite reports for a file where none was set. It marks the file as not
        // yet set up, so the next query creates the tables instead of moving the file aside.
        QCOMPARE(probe.userVersion(), 0);
        QCOMPARE(probe.tableSql().size(), 1);  // only the foreign table

        QCOMPARE(probe.exec(QStringLiteral("DROP INDEX \"order_tag_table\";")), QString());
        // The same Database object is used again: an earlier failure must not stick, and the next
        // query has to start the creation afresh.
        QCOMPARE(failureOf([&] { db.select(db.settingsTable()); }), QString());
        QCOMPARE(probe.userVersion(), 2);
        // The first entry is the foreign table "other", which was there before and has to survive.
        QCOMPARE(probe.tableSql().mid(1), kExpectedTables);
    }

    void uniqueIdsAreEnforcedWhereDeclared() {
        TempCacheFolder tmp;
        Database db(tmp.file());
        db.insert(db.categoriesTable(), CategoriesTableData{.id = 1, .displayName = QStringLiteral("First")});
        const QString error = failureOf([&] { db.insert(db.categoriesTable(), CategoriesTableData{.id = 1}); });
        QVERIFY2(error.contains(QStringLiteral("UNIQUE constraint failed: categories_table.id")), qPrintable(error));
        // The refused row must not replace the first one, so the display name is still there.
        QCOMPARE(db.select(db.categoriesTable()), (QList<CategoriesTableData>{{.id = 1, .displayName = QStringLiteral("First")}}));

        QVERIFY(!failureOf([&] {
                     db.insert(db.orderTagTable(), OrderTagTableData{.id = 4});
                     db.insert(db.orderTagTable(), OrderTagTableData{.id = 4});
                 }).isEmpty());
        QVERIFY(!failureOf([&] {
                     db.insert(db.slidersTable(), SlidersTableData{.id = 4});
                     db.insert(db.slidersTable(), SlidersTableData{.id = 4});
                 }).isEmpty());
        QVERIFY(!failureOf([&] {
                     db.insert(db.portionsTable(), PortionsTableData{.id = 4});
                     db.insert(db.portionsTable(), PortionsTableData{.id = 4});
                 }).isEmpty());
        QVERIFY(!failureOf([&] {
                     db.insert(db.settingsTable(), SettingsTableData{.id = 4, .masterUserId = 1});
                     // A different masterUserId does not help, because the id alone has to be
                     // unique.
                     db.insert(db.settingsTable(), SettingsTableData{.id = 4, .masterUserId = 2});
                 }).isEmpty());

        // Settings keep as many rows as distinct ids; the languages tables take repeated and absent ids.
        db.insert(db.settingsTable(), SettingsTableData{.id = 5, .masterUserId = 1});
        // The two rows are id 5 and the first row with id 4 from the refused pair above, which was
        // stored before the second one failed.
        QCOMPARE(db.select(db.settingsTable()).size(), 2);
        // Two rounds with one repeated id and one absent id give four rows in each languages
        // table. The payment types take a row without any value twice.
        for (int i = 0; i < 2; ++i) {
            db.insert(db.allLanguagesTable(), AllLanguagesTableData{.id = 3});
            db.insert(db.allLanguagesTable(), AllLanguagesTableData{});
            db.insert(db.customerLanguagesTable(), CustomerLanguagesTableData{.id = 3});
            db.insert(db.customerLanguagesTable(), CustomerLanguagesTableData{});
            db.insert(db.paymentTypesTable(), PaymentTypesTableData{});
        }
        QCOMPARE(db.select(db.allLanguagesTable()).size(), 4);
        QCOMPARE(db.select(db.customerLanguagesTable()).size(), 4);
        // Rows are expected in the order of insertion: 3, empty, 3, empty. The second one must
        // read back as an empty optional and not as 0.
        QCOMPARE(db.select(db.allLanguagesTable()).at(1).id, std::optional<qint64>());
    }

    void booleansAreStoredAsOneZeroOrNullAndNothingElse() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        Database db(path);
        db.insert(db.settingsTable(), SettingsTableData{.id = 1, .masterUserId = 9, .sendReceipt = true, .vatStatus = false});
        SqliteProbe probe(path);
        // The last column asks whether show_vat is NULL, so its 1 stands for an unset field, while
        // the first 1 is a stored true.
        QCOMPARE(probe.rows(QStringLiteral("SELECT send_receipt, vat_status, show_vat IS NULL FROM settings_table;")),
                 (QList<QVariantList>{{1, 0, 1}}));

        struct Case {
            const char* table;
            const char* column;
        };
        // Ids start well above the 1 used earlier and grow with each insert, so a repeated id can
        // never cause the failure in place of the CHECK.
        int nextId = 100;
        for (const Case c : {Case{"settings_table", "show_vat"}, Case{"settings_table", "send_receipt"},
                             Case{"settings_table", "vat_status"}, Case{"settings_table", "show_vat_department"},
                             Case{"categories_table", "is_active"}}) {
            const QString table = QLatin1String(c.table), column = QLatin1String(c.column);
            // Names cannot be bound as parameters, so they go into the text. Settings also need
            // master_user_id, which is NOT NULL and gets a fixed 1; for show_vat the values read
            // (?, 1, ?), for is_active (?, ?).
            const QString insert = QStringLiteral("INSERT INTO \"%1\" (\"id\", %2\"%3\") VALUES (?, %4?);")
                                       .arg(table, table == QLatin1String("settings_table") ? QStringLiteral("\"master_user_id\", ") : QString(),
                                            column, table == QLatin1String("settings_table") ? QStringLiteral("1, ") : QString());
            // The insert goes through the probe because a bool field in a row cannot carry a 2.
            const QString refused = probe.exec(insert, {nextId++, 2});
            QVERIFY2(refused.contains(QStringLiteral("CHECK constraint failed")), qPrintable(column + u' ' + refused));
            QCOMPARE(probe.exec(insert, {nextId++, QVariant()}), QString());  // NULL passes the check
        }
    }

    void columnTypesKeepTheirValues() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        Database db(path);
        // The leading zeros show the column's type: a TEXT column keeps "0042", whereas an INTEGER
        // column would store 42. In the same way "12.0" would lose its decimal part. The velmo_id
        // column is TEXT for payment types but INTEGER for portions and categories, so the tables
        // must not be made alike.
        db.insert(db.paymentTypesTable(), PaymentTypesTableData{.velmoId = QStringLiteral("0042")});
        db.insert(db.portionsTable(), PortionsTableData{.id = 1, .velmoId = 42, .price = QStringLiteral("12.0")});
        db.insert(db.categoriesTable(), CategoriesTableData{.id = 1, .velmoId = 42});
        SqliteProbe probe(path);
        QCOMPARE(probe.typeOf(QStringLiteral("payment_types_table"), QStringLiteral("velmo_id")), QStringLiteral("text"));
        QCOMPARE(probe.scalar(QStringLiteral("SELECT velmo_id FROM payment_types_table;")).toString(), QStringLiteral("0042"));
        QCOMPARE(probe.typeOf(QStringLiteral("portions_table"), QStringLiteral("price")), QStringLiteral("text"));
        QCOMPARE(probe.typeOf(QStringLiteral("portions_table"), QStringLiteral("velmo_id")), QStringLiteral("integer"));
        QCOMPARE(probe.typeOf(QStringLiteral("categories_table"), QStringLiteral("velmo_id")), QStringLiteral("integer"));
        QCOMPARE(db.select(db.portionsTable()).first().price, std::optional<QString>(QStringLiteral("12.0")));
        QCOMPARE(db.select(db.paymentTypesTable()).first().velmoId, std::optional<QString>(QStringLiteral("0042")));
    }
};

KIOSK_TEST(SchemaTest)
#include "tst_schema.moc"
