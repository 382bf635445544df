#include "db/DatabaseHelper.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "db/Database.h"
#include "models/AllLanguageModel.h"
#include "models/CustomerLanguages.h"
#include "util/AppError.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>

namespace {

enum class LogAs { Error, Description };

// Sends the step's log event; the failure it reports is the caller's to pass on.
QCoro::Task<void> logFailure(QString stage, std::exception_ptr failure, LogAs as = LogAs::Error) {
    LogModel event;
    event.stage = std::move(stage);
    if (as == LogAs::Error) event.error = AppError::textOf(failure);
    else event.description = AppError::textOf(failure);
    try {
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
        // Logging never fails its caller.
    }
}

// Runs a synchronous database step; on failure logs it under the stage and fails with the
// same error.
template <typename T, typename Body>
QCoro::Task<T> logged(QString stage, Body body, LogAs as = LogAs::Error) {
    std::exception_ptr failure;
    try {
        co_return body();
    } catch (...) {
        failure = std::current_exception();
    }
    co_await logFailure(std::move(stage), failure, as);
    std::rethrow_exception(failure);
}

// Reads each row object's JSON form into its record, in order.
template <typename Row, typename Record>
QList<Record> recordsOf(const QList<Row>& rows, Record (*read)(const Json&)) {
    QList<Record> records;
    records.reserve(rows.size());
    for (const Row& row : rows) records.append(read(row.toJson()));
    return records;
}

}  // namespace

DatabaseHelper::DatabaseHelper(QString documentsFolder) : m_documentsFolder(std::move(documentsFolder)) {}

DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::dbPath() const {
    QString folder = m_documentsFolder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) throw AppError(QStringLiteral("The documents folder is not available"));
    return QDir(folder).filePath(QStringLiteral("db.sqlite"));
}

Database& DatabaseHelper::database() {
    if (!m_database) m_database = std::make_unique<Database>(dbPath());
    return *m_database;
}

QCoro::Task<QString> DatabaseHelper::getDbPath() { co_return dbPath(); }

QCoro::Task<Database*> DatabaseHelper::getDatabase() { co_return &database(); }

QCoro::Task<QList<SettingsTableData>> DatabaseHelper::getSettingsFromDb() {
    return logged<QList<SettingsTableData>>(QStringLiteral("Get Settings From Db"), [this] {
        Database& db = database();
        return db.select(db.settingsTable());
    });
}

QCoro::Task<QList<CategoryModel>> DatabaseHelper::getCategoriesFromDb() {
    return logged<QList<CategoryModel>>(QStringLiteral("Get Categories From Db"), [this] {
        Database& db = database();
        return recordsOf(db.select(db.categoriesTable()), &CategoryModel::fromDb);
    });
}

QCoro::Task<QList<OrderTagModel>> DatabaseHelper::getOrderTagsFromDb() {
    return logged<QList<OrderTagModel>>(QStringLiteral("Get Order Tags From Db"), [this] {
        Database& db = database();
        const QList<OrderTagTableData> rows = db.select(db.orderTagTable());
        // Every link of a group stores the group's whole text again, tags included, and reading
        // that text is most of the read: each distinct text is read once, and the links that
        // carry the same text share its group.
        QHash<QString, std::optional<TagGroup>> groups;
        QList<OrderTagModel> links;
        links.reserve(rows.size());
        for (const OrderTagTableData& row : rows) {
            const auto known = row.tagGroup ? groups.constFind(*row.tagGroup) : groups.constEnd();
            if (known == groups.constEnd()) {
                links.append(OrderTagModel::fromDb(row.toJson()));
                if (row.tagGroup) groups.insert(*row.tagGroup, links.constLast().tagGroup);
                continue;
            }
            OrderTagTableData withoutGroup = row;
            withoutGroup.tagGroup = std::nullopt;
            OrderTagModel link = OrderTagModel::fromDb(withoutGroup.toJson());
            link.tagGroup = *known;
            links.append(std::move(link));
        }
        return links;
    });
}

QCoro::Task<QList<PortionModel>> DatabaseHelper::getProductPortionsFromDb(std::optional<qint64> portionId) {
    return logged<QList<PortionModel>>(QStringLiteral("Get Product Portions FromDb"), [this, portionId] {
        Database& db = database();
        PortionsTable& table = db.portionsTable();
        const auto rows = portionId ? db.select(table, Database::Where{table.id(), DbValue(*portionId)}) : db.select(table);
        return recordsOf(rows, &PortionModel::fromDb);
    });
}

QCoro::Task<QList<Ads>> DatabaseHelper::getSlidersFromDb(bool isBanner) {
    return logged<QList<Ads>>(QStringLiteral("Get Sliders(Ads) From DB"), [this, isBanner] {
        Database& db = database();
        QList<Ads> ads = recordsOf(db.select(db.slidersTable()), &Ads::fromJson);
        // Section 0 is a home advertisement, 1 a banner; any other section, or none, stays in both lists.
        const qint64 otherList = isBanner ? 0 : 1;
        ads.removeIf([otherList](const Ads& ad) { return ad.section == otherList; });
        return ads;
    });
}

QCoro::Task<LanguageModel> DatabaseHelper::getLanguagesFromDb() {
    Database& db = database();
    const QList<AllLanguagesTableData> allRows = db.select(db.allLanguagesTable());
    const QList<CustomerLanguagesTableData> customerRows = db.select(db.customerLanguagesTable());
    LanguageModel languages;
    languages.allLanguages = QList<AllLanguageModel>();
    for (const AllLanguagesTableData& row : allRows)
        languages.allLanguages->append(
            AllLanguageModel{.name = row.name, .id = row.id, .languageflag = row.languageFlag, .languagecode = row.languageCode});
    languages.customerLanguages = recordsOf(customerRows, &CustomerLanguages::fromDb);
    co_return languages;
}

QCoro::Task<std::optional<QString>> DatabaseHelper::getTagGroupName(std::optional<qint64> tagGroupId) {
    if (!tagGroupId) co_return std::nullopt;
    const QList<OrderTagModel> tags = co_await getOrderTagsFromDb();
    for (const OrderTagModel& tag : tags) {
        if (tag.tagGroupId != tagGroupId) continue;
        // Only the first link of the group counts, even when it carries no group.
        if (!tag.tagGroup) co_return std::nullopt;
        co_return tag.tagGroup->velmoName;
    }
    co_return std::nullopt;
}

QCoro::Task<void> DatabaseHelper::deleteTables() {
    return logged<void>(
        QStringLiteral("Delete Tables"),
        [this] {
            Database& db = database();
            const std::vector<DbTable*> inOrder = {&db.settingsTable(),    &db.categoriesTable(),        &db.orderTagTable(),
                                                   &db.slidersTable(),     &db.portionsTable(),          &db.allLanguagesTable(),
                                                   &db.customerLanguagesTable(), &db.paymentTypesTable()};
            for (DbTable* table : inOrder) db.deleteAll(*table);
        },
        LogAs::Description);
}

bool DatabaseHelper::transactionRunning() const { return m_database && m_database->inTransaction(); }

QCoro::Task<void> DatabaseHelper::inTransaction(std::function<QCoro::Task<void>()> writes) {
    Database& db = database();
    db.beginTransaction();
    std::exception_ptr failure;
    try {
        co_await writes();
        db.commitTransaction();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            db.rollbackTransaction();
        } catch (...) {
            // The writes' own failure is the one to report.
        }
        std::rethrow_exception(failure);
    }
}
