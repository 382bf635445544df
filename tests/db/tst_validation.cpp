/*
 * Checks how the typed tables of the database layer validate, refuse and read back rows. Column
 * values enter in two forms: whole row objects, which validation passes as they are, and
 * hand-built ColumnValues, which are checked for absent and NULL entries. The early tests ask
 * table objects directly through validateIntegrity. The insert tests then show that the same
 * failures stop a write before SQL runs, and the map tests turn raw result rows into typed ones.
 * The last test joins both directions on a real file, with a SqliteProbe looking at and altering
 * what is stored beside the Database.
 */
#include "DbTestSupport.h"
#include "SqliteProbe.h"
#include "TestMain.h"
#include "db/Database.h"

#include <QFileInfo>
#include <QTest>

namespace {

// The two texts keep two mistakes apart: kRequired is for a column left out altogether,
// kNotNullable for one given as an explicit NULL. They are compared word for word, so a change of
// wording in the validation must be made here too.
const QString kRequired = QStringLiteral("This value was required, but isn't present");
const QString kNotNullable =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");

// Builds the hand-made form of a row. The names are column names such as master_user_id, not field
// names such as masterUserId. A cell of std::nullopt adds an entry holding NULL, which differs
// from leaving the name out. Entries keep the order of the list, and a repeated name would be
// added twice.
ColumnValues values(std::initializer_list<std::pair<const char*, DbCell>> list) {
    ColumnValues out;
    for (const auto& [name, cell] : list) out.entries.emplace_back(QLatin1String(name), cell);
    return out;
}

}  // namespace

class RowValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Row objects are passed default-constructed, with nothing filled in, and still yield no
    // failures. The path is a placeholder, since only table objects are asked and no statement is
    // run.
    void rowObjectsAlwaysPass() {
        Database db(QStringLiteral("unused"));
        QVERIFY(db.settingsTable().validateIntegrity(SettingsTableData{}).empty());
        QVERIFY(db.categoriesTable().validateIntegrity(CategoriesTableData{}).empty());
        QVERIFY(db.orderTagTable().validateIntegrity(OrderTagTableData{}).empty());
        QVERIFY(db.slidersTable().validateIntegrity(SlidersTableData{}).empty());
        QVERIFY(db.portionsTable().validateIntegrity(PortionsTableData{}).empty());
        QVERIFY(db.paymentTypesTable().validateIntegrity(PaymentTypesTableData{}).empty());
        QVERIFY(db.allLanguagesTable().validateIntegrity(AllLanguagesTableData{}).empty());
        QVERIFY(db.customerLanguagesTable().validateIntegrity(CustomerLanguagesTableData{}).empty());
        // The hand-built form is checked column by column, yet an empty one passes here because
        // this table has no required column. The settings table refuses the same input, with
        // failures for id and masterUserId.
        QVERIFY(db.paymentTypesTable().validateIntegrity(ColumnValues{}).empty());
    }

    // Failures carry the field name although the input uses column names: a missing master_user_id
    // is reported as masterUserId. Their order follows the table, so id comes before masterUserId,
    // and currency, which was given, is not reported.
    void failuresNameTheFieldInColumnOrder() {
        Database db(QStringLiteral("unused"));
        const auto& settings = db.settingsTable();
        QCOMPARE(settings.validateIntegrity(values({{"currency", DbValue(QStringLiteral("EUR"))}})),
                 (std::vector<VerificationFailure>{{"id", kRequired}, {"masterUserId", kRequired}}));
        // Here the entry for master_user_id is present but NULL, so it gets the other text, and
        // only that one. The id is given after it and causes no failure.
        QCOMPARE(settings.validateIntegrity(values({{"master_user_id", std::nullopt}, {"id", DbValue(qint64(1))}})),
                 (std::vector<VerificationFailure>{{"masterUserId", kNotNullable}}));
        // An explicit NULL in a column that admits it is fine.
        QVERIFY(settings.validateIntegrity(values({{"id", DbValue(qint64(1))}, {"master_user_id", DbValue(qint64(2))}, {"logo", std::nullopt}}))
                    .empty());
    }

    void aRowMissingARequiredValueIsRefusedBeforeAnySql() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        Database db(path);
        QStringList seen;
        // The observer has to be set before the first insert, or the empty list at the end would
        // prove nothing.
        db.setStatementObserver([&seen](const QString& sql) { seen << sql; });

        // The message prints the whole row under its field names, with null for whatever was not
        // given, and then one bullet per failure. Only id is listed: the other empty columns of
        // this table admit NULL.
        const QString error = failureOf([&] { db.insert(db.slidersTable(), values({{"filename", DbValue(QStringLiteral("a.png"))}})); });
        QCOMPARE(error, QStringLiteral("Sorry, SlidersTableData(id: null, filename: a.png, masterUserId: null, createdAt: null, "
                                       "savedPath: null, section: null) cannot be used for that because: \n"
                                       "• id: This value was required, but isn't present\n"));

        // The settings row is too long to compare whole, so its start, one field in the middle and
        // its end are checked. The middle shows that a boolean is printed as true and not as 1;
        // the end shows that an explicit NULL reaches the message with its own text.
        const QString settingsError = failureOf([&] {
            db.insert(db.settingsTable(), values({{"id", DbValue(qint64(3))}, {"master_user_id", std::nullopt}, {"send_receipt", DbValue(true)}}));
        });
        QVERIFY2(settingsError.startsWith(QStringLiteral("Sorry, SettingsTableData(id: 3, masterUserId: null, currencyPosition: null, ")),
                 qPrintable(settingsError));
        QVERIFY2(settingsError.contains(QStringLiteral("sendReceipt: true, ")), qPrintable(settingsError));
        QVERIFY2(settingsError.endsWith(QStringLiteral("showVat: null) cannot be used for that because: \n• masterUserId: ") + kNotNullable +
                                        u'\n'),
                 qPrintable(settingsError));

        // With nothing given, both required columns are listed, each on a line of its own and in
        // column order.
        const QString both = failureOf([&] { db.insert(db.settingsTable(), ColumnValues{}); });
        QVERIFY2(both.endsWith(QStringLiteral("because: \n• id: ") + kRequired + QStringLiteral("\n• masterUserId: ") + kRequired + u'\n'),
                 qPrintable(both));

        QVERIFY(seen.isEmpty());  // not even the opening ran
        QVERIFY(!QFileInfo::exists(path));
    }

    // A name the table does not declare makes the insert fail as a whole. The select afterwards
    // shows that the valid id beside it was not stored either, and that the table can still be
    // read.
    void onlyDeclaredColumnsReachTheStatement() {
        TempCacheFolder tmp;
        Database db(tmp.file());
        const QString error = failureOf([&] {
            // The quote and bracket in this name would end a quoted identifier and a column list
            // if the name were pasted into the SQL text.
            db.insert(db.slidersTable(), values({{"id", DbValue(qint64(1))}, {"section\") VALUES (1); DROP TABLE x; --", DbValue(qint64(1))}}));
        });
        QVERIFY2(error.contains(QStringLiteral("has no column")), qPrintable(error));
        QVERIFY(db.select(db.slidersTable()).isEmpty());
    }

    void mapReadsEachColumnByItsKind() {
        Database db(QStringLiteral("unused"));
        // Each case delays its reading until the loop calls it, so a failure is reported under the
        // name of its case. The expected text is a whole JSON row, an error text or just a piece
        // of the JSON.
        struct Case {
            const char* name;
            std::function<QString()> read;  // the row's JSON, or the error text
            QString expected;
        };
        auto json = [](const auto& row) { return QString::fromStdString(row.toJson().dump()); };
        // Returns a reader that holds its own copy of the row and prefix. When map fails, out
        // stays empty and the error text takes its place, so both outcomes can be compared as one
        // string.
        auto sliders = [&](ResultRow r, QString prefix = {}) {
            return [&db, json, r, prefix] {
                QString out;
                const QString error = failureOf([&] { out = json(db.slidersTable().map(r, prefix)); });
                return error.isEmpty() ? out : QStringLiteral("error: ") + error;
            };
        };
        auto categories = [&](ResultRow r) {
            return [&db, json, r] {
                QString out;
                const QString error = failureOf([&] { out = json(db.categoriesTable().map(r)); });
                return error.isEmpty() ? out : QStringLiteral("error: ") + error;
            };
        };
        // With the prefix s, map looks up s.id and s.section: the bare section 1 is passed over
        // and s.section 0 is read as 0, not as empty. Without a prefix, a dotted key is just an
        // unknown one. The largest integer would lose digits if it went through a double. Error
        // texts name the column, not the field.
        const QList<Case> cases = {
            {"all present", sliders({{"id", 5LL}, {"filename", "a.png"}, {"master_user_id", 2LL}, {"created_at", "t"}, {"saved_path", "/p"}, {"section", 1LL}}),
             R"({"id":5,"filename":"a.png","masterUserId":2,"createdAt":"t","savedPath":"/p","section":1})"},
            {"NULL and missing keys give empty fields", sliders({{"id", 5LL}, {"filename", QVariant(QMetaType::fromType<QString>())}}),
             R"({"id":5,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":null})"},
            {"an empty text is not NULL", sliders({{"id", 5LL}, {"filename", ""}}),
             R"({"id":5,"filename":"","masterUserId":null,"createdAt":null,"savedPath":null,"section":null})"},
            {"an integer in a text column gives its digits", sliders({{"id", 5LL}, {"filename", 42LL}}),
             R"({"id":5,"filename":"42","masterUserId":null,"createdAt":null,"savedPath":null,"section":null})"},
            {"a whole-number text in an integer column", sliders({{"id", "17"}, {"section", "-3"}}),
             R"({"id":17,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":-3})"},
            {"the largest integer", sliders({{"id", 9223372036854775807LL}}),
             R"({"id":9223372036854775807,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":null})"},
            {"other keys are ignored", sliders({{"id", 1LL}, {"unknown", "x"}, {"sliders_table.section", 4LL}}),
             R"({"id":1,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":null})"},
            {"a prefix reads prefixed keys only", sliders({{"s.id", 8LL}, {"section", 1LL}, {"s.section", 0LL}}, QStringLiteral("s")),
             R"({"id":8,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":0})"},
            {"non-numeric text in an integer column", sliders({{"id", 1LL}, {"section", "abc"}}),
             "error: Format error: \"abc\" in column \"section\" of sliders_table is not a whole number"},
            {"a fraction in an integer column", sliders({{"id", 1LL}, {"master_user_id", 3.5}}),
             "error: Format error: \"3.5\" in column \"master_user_id\" of sliders_table is not a whole number"},
            {"a required column read as NULL", sliders({{"id", QVariant(QMetaType::fromType<qlonglong>())}}),
             "error: Null value: the required column \"id\" of sliders_table holds no value"},
            {"a required column missing", sliders({{"filename", "x"}}),
             "error: Null value: the required column \"id\" of sliders_table holds no value"},
            {"a prefix leaves bare keys unread", sliders({{"id", 1LL}}, QStringLiteral("s")),
             "error: Null value: the required column \"id\" of sliders_table holds no value"},
            {"boolean 2 reads as true", categories({{"id", 1LL}, {"is_active", 2LL}}), R"("isActive":true)"},
            {"boolean 0 is false", categories({{"id", 1LL}, {"is_active", 0LL}}), R"("isActive":false)"},
            {"boolean NULL is empty, not false", categories({{"id", 1LL}, {"is_active", QVariant(QMetaType::fromType<qlonglong>())}}),
             R"("isActive":null)"},
        };
        for (const Case& c : cases) {
            const QString got = c.read();
            // Whole rows and errors must match exactly. Only an expectation that starts with
            // neither a brace nor the word error, such as the isActive pieces, may be found
            // anywhere in the row.
            QVERIFY2(got == c.expected || (!c.expected.startsWith(u'{') && !c.expected.startsWith(QStringLiteral("error")) && got.contains(c.expected)),
                     qPrintable(QStringLiteral("%1: got %2").arg(QLatin1String(c.name), got)));
        }

        // The nullable ids of the language tables read as empty; the unique ids refuse NULL.
        QCOMPARE(db.allLanguagesTable().map({{"id", QVariant()}, {"name", "English"}}).id, std::optional<qint64>());
        QCOMPARE(db.customerLanguagesTable().map({{"language_id", 2LL}}).id, std::optional<qint64>());
        // The portions row lacks its id and the settings row its master_user_id. Just the fact of
        // a failure is checked here; the wording is covered by the cases above.
        QVERIFY(!failureOf([&] { db.portionsTable().map({{"price", "1.0"}}); }).isEmpty());
        QVERIFY(!failureOf([&] { db.settingsTable().map({{"id", 1LL}}); }).isEmpty());  // master_user_id required too
    }

    void storedValuesReadBackFromARealFile() {
        TempCacheFolder tmp;
        const QString path = tmp.file();
        Database db(path);
        // A set optional holding a null QString is still a value, so it is stored as empty text.
        // Only an optional left unset, as in the next row, becomes NULL.
        db.insert(db.portionsTable(), PortionsTableData{.id = 1, .displayName = QStringLiteral(""), .price = QString()});
        db.insert(db.portionsTable(), PortionsTableData{.id = 2});
        const QList<PortionsTableData> rows = db.select(db.portionsTable());
        QCOMPARE(rows.at(0).displayName, std::optional<QString>(QStringLiteral("")));  // empty stays empty
        QCOMPARE(rows.at(0).price, std::optional<QString>(QStringLiteral("")));         // even a null text is bound as empty
        QCOMPARE(rows.at(1).displayName, std::optional<QString>());                      // NULL stays NULL

        // Hand-built values may carry an explicit NULL for a column that admits it.
        db.insert(db.slidersTable(), values({{"id", DbValue(qint64(1))}, {"filename", std::nullopt}, {"section", DbValue(qint64(0))}}));

        SqliteProbe probe(path);
        // Asking SQLite itself tells NULL from empty text without going through the mapping under
        // test: the first row gives 0, 0 and the second 1, 1.
        QCOMPARE(probe.rows(QStringLiteral("SELECT display_name IS NULL, price IS NULL FROM portions_table ORDER BY rowid;")),
                 (QList<QVariantList>{{0, 0}, {1, 1}}));
        QCOMPARE(probe.rows(QStringLiteral("SELECT id, filename IS NULL, section FROM sliders_table;")), (QList<QVariantList>{{1, 1, 0}}));
        // Written by someone else: an integer in a text column, then text in an integer column.
        QCOMPARE(probe.exec(QStringLiteral("INSERT INTO portions_table (id, velmo_name) VALUES (3, 42);")), QString());
        QCOMPARE(db.select(db.portionsTable()).at(2).velmoName, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(probe.exec(QStringLiteral("INSERT INTO portions_table (id, sort_order) VALUES (4, 'first');")), QString());
        // One unreadable row makes the whole select fail instead of being skipped. The row stays
        // in the table, so later selects of it would fail as well, and this step has to come last.
        const QString error = failureOf([&] { db.select(db.portionsTable()); });
        QVERIFY2(error.contains(QStringLiteral("Format error")), qPrintable(error));
    }
};

KIOSK_TEST(RowValidationTest)
#include "tst_validation.moc"
