#pragma once

#include "db/OrderTagTable.h"
#include "db/PortionsTable.h"
#include "db/SettingsTable.h"
#include "models/Ads.h"
#include "models/CategoryModel.h"
#include "models/LanguageModel.h"
#include "models/OrderTagModel.h"
#include "models/PortionModel.h"
#include "models/SettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/PaymentTypesModel.h"

#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class Database;
class SettingProvider;

// The single access object of the local database: "db.sqlite" in the documents folder,
// opened at the first use and kept open for the run. Every read, insert and delete of the
// cache goes through it.
class DatabaseHelper {
public:
    // An empty folder means the user's documents folder (tests pass a temporary one).
    explicit DatabaseHelper(QString documentsFolder = {});
    virtual ~DatabaseHelper();
    DatabaseHelper(const DatabaseHelper&) = delete;
    DatabaseHelper& operator=(const DatabaseHelper&) = delete;

    // The stage of the event that tells of a cache file of another schema version moved aside.
    static inline const QString replacedStage = QStringLiteral("Replace Local Database");

    // A cache of another schema version was moved aside (in this run or an earlier one) and no
    // synchronisation has filled the empty one that took its place: where the old one went.
    // The kiosk is still enrolled then: its secure records and preferences stay.
    std::optional<QString> replacedCache() const;
    // The cache holds the settings again.
    void forgetReplacedCache();

    QCoro::Task<QString> getDbPath();
    // The one Database of the run, made at the first call; the file itself opens with the
    // first statement.
    QCoro::Task<Database*> getDatabase();

    QCoro::Task<QList<SettingsTableData>> getSettingsFromDb();
    // Each category with its products decoded from the stored product list; with
    // `productsOnlyAt`, only the category at that position (table order) gets its products, the
    // others none (their lists are left unread).
    QCoro::Task<QList<CategoryModel>> getCategoriesFromDb(std::optional<qsizetype> productsOnlyAt = std::nullopt);
    // Each order-tag link with its tag group decoded.
    QCoro::Task<QList<OrderTagModel>> getOrderTagsFromDb();
    // All portions, or those whose id is `portionId` (at most one: the id is unique).
    QCoro::Task<QList<PortionModel>> getProductPortionsFromDb(std::optional<qint64> portionId = std::nullopt);
    // The portions of those products, in the order all portions are read.
    QCoro::Task<QList<PortionModel>> getPortionsOfProductsFromDb(QList<qint64> productIds);
    // The most values one statement binds; SQLite's smallest limit is 999.
    static constexpr qsizetype maxBoundValues = 999;
    // The home advertisements, or with `isBanner` the banners; a row of any other section
    // (or none) is in both lists.
    QCoro::Task<QList<Ads>> getSlidersFromDb(bool isBanner = false);
    // Both lists always present; errors reach the caller unlogged.
    QCoro::Task<LanguageModel> getLanguagesFromDb();
    // The point-of-sale name of the group, from the first stored link of that group; errors
    // reach the caller unlogged (the order-tag read has logged them).
    QCoro::Task<std::optional<QString>> getTagGroupName(std::optional<qint64> tagGroupId);

    // Empties the eight tables.
    QCoro::Task<void> deleteTables();

    // The refill after a full synchronisation (DatabaseRefill.cpp). Each operation logs its own
    // stage when it fails and fails with the same error; a missing list writes nothing.
    // For each category: step 12 in the settings state, each product's portions and order tags
    // fetched and stored, then the category row (none for a category without id). A product
    // without id is logged and left out.
    QCoro::Task<void> updateCategories(QList<CategoryModel> categories, SettingProvider& settings, bool withMedia);
    QCoro::Task<void> updatePortions(ProductModel product);
    // Nothing for a product without id; the tags' pictures get their local paths (and with
    // media their files) before the rows are written.
    QCoro::Task<void> updateOrderTags(ProductModel product, bool withMedia);
    // Gives the new row's id.
    QCoro::Task<qint64> updateSettings(SettingsModel settings);
    QCoro::Task<void> updateSliders(HomeAdsResponseModel ads);
    QCoro::Task<void> updateLanguages(LanguageModel languages);
    QCoro::Task<void> updatePaymentTypes(PaymentTypesModel paymentTypes);

    // Runs a group of writes as one transaction on the same file: committed when `writes`
    // completes, rolled back when it fails (the failure is passed on). One group at a time;
    // since there is one connection, any write made while the group runs joins it, and reads
    // during the group see its writes.
    QCoro::Task<void> inTransaction(std::function<QCoro::Task<void>()> writes);
    // Whether such a group is running (its writes are not yet committed).
    bool transactionRunning() const;

    // An order-tag row's link without its group: what OrderTagModel::fromDb reads from the
    // row's JSON form, but the group.
    static OrderTagModel linkWithoutGroup(const OrderTagTableData& row);
    // A portions row's portion: what PortionModel::fromDb reads from the row's JSON form.
    static PortionModel portionOf(const PortionsTableData& row);

private:
    void _updateAllLanguages(const std::optional<QList<AllLanguageModel>>& languages, Database& db);
    void _updateCustomerLanguage(const std::optional<QList<CustomerLanguages>>& languages, Database& db);
    QString dbPath() const;
    Database& database();

    QString m_documentsFolder;
    std::unique_ptr<Database> m_database;
    std::optional<QString> m_replacedCache;  // moved aside in this run
};
