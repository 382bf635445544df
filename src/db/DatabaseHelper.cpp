/*
 * Opens the kiosk's SQLite cache on first use and turns its rows into the models the program works
 * with. Reads take the connection from database(), select rows and convert them, either through a
 * row's JSON form or by copying fields directly. The category and order-tag reads go through
 * RawTextRead, since their large JSON texts dominate the cost. A cache set aside for its schema
 * version is noted both in memory and in the preferences, and stays noted until
 * forgetReplacedCache. inTransaction brackets writes on that same single connection.
 */
#include "db/DatabaseHelper.h"

#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/SPService.h"
#include "db/Database.h"
#include "models/AllLanguageModel.h"
#include "models/CustomerLanguages.h"
#include "util/AppError.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

namespace {

// The table wipe tells its failure as the event's description, not as an error.
QCoro::Task<void> describeFailure(QString stage, std::exception_ptr failure) {
    LogModel event;
    event.stage = std::move(stage);
    event.description = AppError::textOf(failure);
    try {
        // The await sits inside the try, so a failure that surfaces only while the send is running
        // is caught as well as one thrown at the call.
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
        // Logging never fails its caller.
    }
}

// Every row of a table in table order, one text column as the bytes SQLite stores (UTF-8, as
// the kiosk's cache file is): a large JSON text then reaches the JSON reader without being
// converted to UTF-16 and back. The other columns read as a select reads them.
struct RawTextRead {
    // Names the schema's columns one by one in the SELECT, then maps schema positions to result
    // positions for cellsOf. The schema is kept by reference, so it has to outlive this object.
    RawTextRead(Database& db, const TableSchema& schema, const QString& textColumn) : m_schema(schema) {
        QStringList columns;
        for (const DbColumn& column : schema.columns()) {
            const QString name = u'"' + column.name() + u'"';
            // The alias gives the cast column its plain name back; without it the result column
            // would carry the expression's text and the lookups by name below would miss it.
            columns << (column.name() == textColumn ? QStringLiteral("CAST(%1 AS BLOB) AS %1").arg(name) : name);
        }
        // The fixed order matters to getCategoriesFromDb, whose caller names a category by its
        // position. Both texts go into one arg call, so a percent sign in a column name is not
        // taken for a place marker.
        result = db.query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid;").arg(columns.join(QStringLiteral(", ")), schema.tableName()));
        m_columnAt = schema.positionsIn(result.columns);
        // If the text column is at result position 3, the schema entry that holds 3 becomes -1 in
        // the loop below, while m_textAt keeps 3 for textOf.
        m_textAt = int(result.columns.indexOf(textColumn));
        // The text column's cell is left empty: the caller takes its bytes.
        for (std::size_t i = 0; i < m_columnAt.size(); ++i)
            if (m_columnAt[i] == m_textAt) m_columnAt[i] = -1;
    }
    std::vector<DbCell> cellsOf(const QVariantList& values) const { return m_schema.readCells(values, m_columnAt); }
    // The reference points into the given row and lives no longer than it. The column name passed
    // to the constructor must be one of the schema's: otherwise m_textAt stays -1, which is no
    // valid index.
    const QVariant& textOf(const QVariantList& values) const { return values.at(m_textAt); }

    Database::Result result;

private:
    const TableSchema& m_schema;
    std::vector<int> m_columnAt;
    int m_textAt = -1;
};

// Reads each row object's JSON form into its record, in order.
template <typename Row, typename Record>
QList<Record> recordsOf(const QList<Row>& rows, Record (*read)(const Json&)) {
    QList<Record> records;
    records.reserve(rows.size());
    for (const Row& row : rows) records.append(read(row.toJson()));
    return records;
}

}  // namespace

// Copies the fields directly instead of building JSON for every portion. It has to stay in step
// with PortionModel::fromDb: a field added there needs a line here.
PortionModel DatabaseHelper::portionOf(const PortionsTableData& row) {
    PortionModel portion;
    portion.displayName = row.displayName;
    portion.velmoName = row.velmoName;
    portion.id = row.id;
    portion.velmoId = row.velmoId;
    portion.productId = row.productId;
    portion.sortOrder = row.sortOrder;
    // portionRow stores the price as text, so it is converted back here instead of copied.
    portion.price = PortionModel::storedPrice(row.price);
    return portion;
}

// Serves rows with no group text and rows whose group text was decoded earlier in the same read. A
// field that OrderTagModel::fromDb reads must be copied here too, or the first link of a group
// would carry it and the later ones would not.
OrderTagModel DatabaseHelper::linkWithoutGroup(const OrderTagTableData& row) {
    OrderTagModel link;
    link.tagGroupId = row.tagGroupId;
    link.id = row.id;
    link.productId = row.productId;
    link.userRoleId = row.userRoleId;
    link.ticketTypeId = row.ticketTypeId;
    link.updatedAt = row.updatedAt;
    link.terminalId = row.terminalId;
    link.velmoId = row.velmoId;
    link.portionName = row.portionName;
    link.groupCodeName = row.groupCodeName;
    link.departmentId = row.departmentId;
    link.createdAt = row.createdAt;
    link.categoryId = row.categoryId;
    return link;
}

// Only keeps the folder: no path is resolved and no file touched until a method needs them.
DatabaseHelper::DatabaseHelper(QString documentsFolder) : m_documentsFolder(std::move(documentsFolder)) {}

// Defined here because the header only declares Database, and destroying the unique_ptr needs the
// complete type.
DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::dbPath() const {
    QString folder = m_documentsFolder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Going on with an empty folder would give a relative path, and the cache would land in
    // whatever the working directory is.
    if (folder.isEmpty()) throw AppError(QStringLiteral("The documents folder is not available"));
    return QDir(folder).filePath(QStringLiteral("db.sqlite"));
}

// Later calls return the same object, so references to it stay valid as long as the helper lives.
// If dbPath throws, m_database stays null and the next call tries again.
Database& DatabaseHelper::database() {
    if (!m_database) {
        m_database = std::make_unique<Database>(dbPath());
        // Set right after construction, before any statement runs: the file opens with the first
        // statement, and that is when a replacement can happen.
        m_database->setReplacementObserver([this, path = m_database->filePath()](int version, const QString& aside) {
            // Remembered beyond this run: until a synchronisation fills the empty cache, an empty
            // settings table is no first setup.
            m_replacedCache = aside;
            SPService& preferences = GVariables::spService();
            // False when the preferences are not loaded yet or do not take the note. Only this run
            // then knows of the replacement, and the event says so.
            const bool remembered = preferences.isLoaded() && preferences.setReplacedDatabase(aside);
            LogModel event;
            event.stage = replacedStage;
            event.error = QStringLiteral("The local database %1 had schema version %2, which this kiosk cannot read (it uses %3): "
                                         "it was moved to %4 and an empty one took its place, which the next synchronisation fills")
                              .arg(path)
                              .arg(version)
                              .arg(Database::schemaVersion)
                              .arg(aside);
            if (!remembered) *event.error += QStringLiteral("; the preferences could not note it for the next start");
            // This callback is no coroutine and cannot await the send, so the task is handed over
            // to run on its own.
            detached(GVariables::logService().sendLog(std::move(event)), replacedStage);
        });
    }
    return *m_database;
}

// The note of this run wins over the stored one. An empty answer can also mean that the
// preferences are not loaded yet.
std::optional<QString> DatabaseHelper::replacedCache() const {
    if (m_replacedCache) return m_replacedCache;
    const SPService& preferences = GVariables::spService();
    return preferences.isLoaded() ? preferences.getReplacedDatabase() : std::nullopt;
}

void DatabaseHelper::forgetReplacedCache() {
    m_replacedCache.reset();
    SPService& preferences = GVariables::spService();
    // The stored note is dropped only when there is one, so calling this after an ordinary
    // synchronisation changes nothing.
    if (preferences.isLoaded() && preferences.getReplacedDatabase()) preferences.forgetReplacedDatabase();
}

QCoro::Task<QString> DatabaseHelper::getDbPath() { co_return dbPath(); }

// The helper keeps ownership; the caller must not delete the pointer or use it after the helper is
// gone.
QCoro::Task<Database*> DatabaseHelper::getDatabase() { co_return &database(); }

QCoro::Task<QList<SettingsTableData>> DatabaseHelper::getSettingsFromDb() {
    return loggedOnFailure(QStringLiteral("Get Settings From Db"), [this] {
        // Asking for the database inside the logged part means that a failure to find the folder
        // or open the file is logged under this stage too.
        Database& db = database();
        return db.select(db.settingsTable());
    });
}

QCoro::Task<QList<CategoryModel>> DatabaseHelper::getCategoriesFromDb(std::optional<qsizetype> productsOnlyAt) {
    return loggedOnFailure(QStringLiteral("Get Categories From Db"), [this, productsOnlyAt] {
        Database& db = database();
        const RawTextRead read(db, db.categoriesTable().schema(), QStringLiteral("products_json"));
        QList<CategoryModel> categories;
        categories.reserve(qsizetype(read.result.rows.size()));
        for (const QVariantList& values : read.result.rows) {
            Json row = CategoriesTableData::fromCells(read.cellsOf(values)).toJson();
            // categories.size() is the position of the current row, because no row is skipped.
            // With productsOnlyAt 2, the sizes 0 and 1 do not match and the third row does; a
            // position past the end gives no category its products.
            const bool withProducts = !productsOnlyAt || *productsOnlyAt == categories.size();
            // The product list goes to the JSON reader as the bytes SQLite holds; one left unread
            // is given as the text of no list.
            if (const QVariant& text = read.textOf(values); !withProducts)
                row["productsJson"] = "null";
            else if (!text.isNull())
                row["productsJson"] = text.toByteArray().toStdString();
            CategoryModel category = CategoryModel::fromDb(row);
            // Makes the list absent for certain, whatever fromDb makes of the text "null".
            if (!withProducts) category.products.reset();
            categories.append(std::move(category));
        }
        return categories;
    });
}

QCoro::Task<QList<OrderTagModel>> DatabaseHelper::getOrderTagsFromDb() {
    return loggedOnFailure(QStringLiteral("Get Order Tags From Db"), [this] {
        Database& db = database();
        // Every link of a group stores the group's whole text again, tags included, and reading
        // those texts is most of the read: the texts come as SQLite holds them, and each
        // distinct one is read once; the links that carry the same bytes share its group.
        const RawTextRead read(db, db.orderTagTable().schema(), QStringLiteral("tag_group"));
        // Keyed by the stored bytes, so only identical texts share a group. For links with the
        // texts A, A, B, the first and third go through fromDb and the second takes the group kept
        // for A.
        QHash<QByteArray, std::optional<TagGroup>> groups;
        QList<OrderTagModel> links;
        links.reserve(qsizetype(read.result.rows.size()));
        for (const QVariantList& values : read.result.rows) {
            OrderTagTableData row = OrderTagTableData::fromCells(read.cellsOf(values));
            const QVariant& text = read.textOf(values);
            if (text.isNull()) {
                links.append(linkWithoutGroup(row));
                continue;
            }
            const QByteArray bytes = text.toByteArray();
            const auto known = groups.constFind(bytes);
            if (known == groups.constEnd()) {
                // cellsOf left this column empty, so the text is put back before fromDb decodes
                // the whole row.
                row.tagGroup = QString::fromUtf8(bytes);
                links.append(OrderTagModel::fromDb(row.toJson()));
                groups.insert(bytes, links.constLast().tagGroup);
                continue;
            }
            OrderTagModel link = linkWithoutGroup(row);
            link.tagGroup = *known;
            links.append(std::move(link));
        }
        return links;
    });
}

QCoro::Task<QList<PortionModel>> DatabaseHelper::getProductPortionsFromDb(std::optional<qint64> portionId) {
    return loggedOnFailure(QStringLiteral("Get Product Portions FromDb"), [this, portionId] {
        Database& db = database();
        PortionsTable& table = db.portionsTable();
        // An id that no portion has gives an empty list, not an error.
        const auto rows = portionId ? db.select(table, Database::Where{table.id(), {DbValue(*portionId)}}) : db.select(table);
        QList<PortionModel> portions;
        portions.reserve(rows.size());
        for (const PortionsTableData& row : rows) portions.append(portionOf(row));
        return portions;
    });
}

// Logs under the same stage as getProductPortionsFromDb, so the stage alone does not tell which of
// the two reads failed.
QCoro::Task<QList<PortionModel>> DatabaseHelper::getPortionsOfProductsFromDb(QList<qint64> productIds) {
    return loggedOnFailure(QStringLiteral("Get Product Portions FromDb"), [this, productIds = std::move(productIds)] {
        Database& db = database();
        PortionsTable& table = db.portionsTable();
        QList<PortionModel> portions;
        // A statement binds a bounded number of values: a longer list is picked from every row.
        if (productIds.size() > maxBoundValues) {
            // Reached from 1000 ids on; 999 still go into one statement. The set makes each lookup
            // cheap and absorbs repeated ids, and a portion without a product id is passed over.
            const QSet<qint64> wanted(productIds.cbegin(), productIds.cend());
            for (const PortionsTableData& row : db.select(table))
                if (row.productId && wanted.contains(*row.productId)) portions.append(portionOf(row));
            return portions;
        }
        QList<DbValue> values;
        values.reserve(productIds.size());
        for (qint64 id : productIds) values.append(DbValue(id));
        const auto rows = db.select(table, Database::Where{table.productId(), std::move(values)});
        portions.reserve(rows.size());
        for (const PortionsTableData& row : rows) portions.append(portionOf(row));
        return portions;
    });
}

QCoro::Task<QList<Ads>> DatabaseHelper::getSlidersFromDb(bool isBanner) {
    return loggedOnFailure(QStringLiteral("Get Sliders(Ads) From DB"), [this, isBanner] {
        Database& db = database();
        QList<Ads> ads = recordsOf(db.select(db.slidersTable()), &Ads::fromJson);
        // Section 0 is a home advertisement, 1 a banner; any other section, or none, stays in both lists.
        const qint64 otherList = isBanner ? 0 : 1;
        // An absent section compares unequal to any number, so ads without one survive. With
        // isBanner the value removed is 0, which leaves sections 1, 2 and none.
        ads.removeIf([otherList](const Ads& ad) { return ad.section == otherList; });
        return ads;
    });
}

QCoro::Task<LanguageModel> DatabaseHelper::getLanguagesFromDb() {
    Database& db = database();
    const QList<AllLanguagesTableData> allRows = db.select(db.allLanguagesTable());
    const QList<CustomerLanguagesTableData> customerRows = db.select(db.customerLanguagesTable());
    LanguageModel languages;
    // Set before the loop so that an empty table gives an empty list, not an absent one.
    languages.allLanguages = QList<AllLanguageModel>();
    for (const AllLanguagesTableData& row : allRows)
        languages.allLanguages->append(
            AllLanguageModel{.name = row.name, .id = row.id, .languageflag = row.languageFlag, .languagecode = row.languageCode});
    languages.customerLanguages = recordsOf(customerRows, &CustomerLanguages::fromDb);
    co_return languages;
}

QCoro::Task<std::optional<QString>> DatabaseHelper::getTagGroupName(std::optional<qint64> tagGroupId) {
    // Without this check an absent id would equal the absent group id of a link that has none, and
    // that link would be taken for a match.
    if (!tagGroupId) co_return std::nullopt;
    // Reads and decodes the whole order-tag table for a single name, so it is costly to call in a
    // loop.
    const QList<OrderTagModel> tags = co_await getOrderTagsFromDb();
    for (const OrderTagModel& tag : tags) {
        if (tag.tagGroupId != tagGroupId) continue;
        // Only the first link of the group counts, even when it carries no group.
        if (!tag.tagGroup) co_return std::nullopt;
        co_return tag.tagGroup->velmoName;
    }
    co_return std::nullopt;
}

// Starts no transaction of its own: the tables are emptied one after another, and only a
// surrounding inTransaction makes that all or nothing. A failure stops the loop, is logged by
// describeFailure and then passed on.
QCoro::Task<void> DatabaseHelper::deleteTables() {
    return rethrowAfter(
        [this] {
            Database& db = database();
            const std::vector<DbTable*> inOrder = {&db.settingsTable(),    &db.categoriesTable(),        &db.orderTagTable(),
                                                   &db.slidersTable(),     &db.portionsTable(),          &db.allLanguagesTable(),
                                                   &db.customerLanguagesTable(), &db.paymentTypesTable()};
            for (DbTable* table : inOrder) db.deleteAll(*table);
        },
        [](std::exception_ptr failure) { return describeFailure(QStringLiteral("Delete Tables"), failure); });
}

// Tests m_database first, so that asking does not create the Database.
bool DatabaseHelper::transactionRunning() const { return m_database && m_database->inTransaction(); }

QCoro::Task<void> DatabaseHelper::inTransaction(std::function<QCoro::Task<void>()> writes) {
    Database& db = database();
    // Kept outside the guarded part: if the start fails, for instance because a group is already
    // running, rollBack must not run and undo that other group's writes.
    db.beginTransaction();
    const auto rollBack = [&db](std::exception_ptr) {
        try {
            db.rollbackTransaction();
        } catch (...) {
            // The writes' own failure is the one to report.
        }
    };
    // The lambdas capture by reference, which holds because this coroutine's frame stays alive
    // until the await ends.
    co_await rethrowAfter(
        [&]() -> QCoro::Task<void> {
            co_await writes();
            // The commit is inside the guarded part, so a failing commit is rolled back like a
            // failing write.
            db.commitTransaction();
        },
        rollBack);
}
