// How long the menu takes to come out of the local cache, and what it costs in memory, for a
// large account: 40 categories of 60 products, each with two portions and three tag groups.
// Run: scripts/bench (or build the target bench_menu and run it; QtTest's -iterations works).
#include "app/GVariables.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/OrderTagModel.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "util/WaitForTask.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kCategories = 40;
constexpr int kProductsPerCategory = 60;
constexpr int kPortionsPerProduct = 2;
constexpr int kTagGroupsPerProduct = 3;
constexpr int kTagsPerGroup = 6;

// Peak resident memory of the process in KiB (Linux), 0 where it cannot be read.
qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QString tagGroupJson(qint64 id) {
    TagGroup group;
    group.id = id;
    group.velmoName = QStringLiteral("Group %1").arg(id);
    group.displayName = group.velmoName;
    group.min = 0;
    group.max = 2;
    QList<Tags> tags;
    for (int t = 0; t < kTagsPerGroup; ++t) {
        Tags tag;
        tag.id = id * 100 + t;
        tag.displayName = QStringLiteral("Tag %1").arg(t);
        tag.price = 0.5 * t;
        tags << tag;
    }
    group.tags = tags;
    return QString::fromStdString(group.toJson().dump());
}

}  // namespace

class MenuBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folder.isValid());
        GVariables::install<DatabaseHelper>(std::make_unique<DatabaseHelper>(m_folder.path()));
        DatabaseHelper& helper = GVariables::dbHelper();
        Database& db = *waitForTask(helper.getDatabase());
        qint64 productId = 1;
        qint64 portionId = 1;
        qint64 linkId = 1;
        auto fill = [&]() -> QCoro::Task<void> {
            for (int c = 0; c < kCategories; ++c) {
                Json products = Json::array();
                for (int p = 0; p < kProductsPerCategory; ++p, ++productId) {
                    ProductModel product;
                    product.id = productId;
                    product.displayName = QStringLiteral("Product %1").arg(productId);
                    product.desc = QStringLiteral("A dish with a description of a sensible length for a menu card.");
                    product.price = 4.5;
                    products.push_back(product.toJson());
                    for (int n = 0; n < kPortionsPerProduct; ++n)
                        db.insert(db.portionsTable(), PortionsTableData{.id = portionId++, .displayName = QStringLiteral("Portion"),
                                                                         .productId = productId, .price = QStringLiteral("4.5")});
                    for (int g = 0; g < kTagGroupsPerProduct; ++g)
                        db.insert(db.orderTagTable(), OrderTagTableData{.id = linkId++, .productId = productId, .tagGroupId = g + 1,
                                                                         .tagGroup = tagGroupJson(g + 1)});
                }
                db.insert(db.categoriesTable(), CategoriesTableData{.id = c + 1, .displayName = QStringLiteral("Category %1").arg(c + 1),
                                                                     .isActive = true, .productsJson = QString::fromStdString(products.dump())});
            }
            co_return;
        };
        waitForTask(helper.inTransaction(fill));
        qInfo("menu: %d categories, %d products, %lld portions, %lld order-tag links", kCategories,
              kCategories * kProductsPerCategory, portionId - 1, linkId - 1);
    }

    void cleanupTestCase() {
        qInfo("peak resident memory: %lld KiB", peakResidentKiB());
        GVariables::clear();
    }

    void categoriesWithProducts() {
        QList<CategoryModel> categories;
        QBENCHMARK { categories = waitForTask(GVariables::dbHelper().getCategoriesFromDb()); }
        QCOMPARE(categories.size(), kCategories);
    }

    void allPortions() {
        QList<PortionModel> portions;
        QBENCHMARK { portions = waitForTask(GVariables::dbHelper().getProductPortionsFromDb()); }
        QCOMPARE(portions.size(), kCategories * kProductsPerCategory * kPortionsPerProduct);
    }

    void onePortionById() {
        QList<PortionModel> portions;
        QBENCHMARK { portions = waitForTask(GVariables::dbHelper().getProductPortionsFromDb(1234)); }
        QCOMPARE(portions.size(), 1);
    }

    void allOrderTags() {
        QList<OrderTagModel> links;
        QBENCHMARK { links = waitForTask(GVariables::dbHelper().getOrderTagsFromDb()); }
        QCOMPARE(links.size(), kCategories * kProductsPerCategory * kTagGroupsPerProduct);
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(MenuBenchmark)
#include "bench_menu.moc"
