// How long the menu takes to come out of the local cache, and what it costs in memory, for a
// large account: 40 categories of 60 products, each with two portions and three tag groups.
// It also opens the main screen over that menu and over an empty one in the same run: the
// time until the menu page's first frame, and the ratio of the two (target: at most 2x).
// Run: scripts/bench (or build the target bench_menu and run it offscreen; QtTest's
// -iterations works).
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "app/RootView.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "models/OrderTagModel.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "ui/KioskScreens.h"
#include "ui/MenuLayoutModel.h"
#include "util/WaitForTask.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <vector>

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

// The menu area on screen once it has its first read, else none.
MenuLayoutModel* menuArea(QQuickItem* root) {
    if (!root) return nullptr;
    for (auto* model : root->findChildren<MenuLayoutModel*>(Qt::FindDirectChildrenOnly))
        if (model->provider() && !model->loading()) return model;
    for (QQuickItem* child : root->childItems())
        if (MenuLayoutModel* found = menuArea(child)) return found;
    return nullptr;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
        m_engine.reset();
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

    // The main screen opened over the large menu and over an empty one: the time from opening
    // it until the first frame that shows the menu page with its menu. The first open after the
    // cache file was opened reads the tables; later opens find the menu of that read still
    // current, as every order after the first does.
    void mainScreenOverLargeAndEmptyMenus() {
        QVERIFY(m_empty.isValid());
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->load(KioskScreens::qml(QStringLiteral("Main.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(window);
        window->resize(1080, 1920);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        constexpr int rounds = 7;
        struct Opens {
            double first = -1;
            std::vector<double> later;
        };
        const auto measure = [&](const QString& folder) {
            Opens opens;
            GVariables::install<DatabaseHelper>(std::make_unique<DatabaseHelper>(folder));
            // The cache file is open before the clock starts, as it is when a customer orders.
            waitForTask(GVariables::dbHelper().getSettingsFromDb());
            opens.first = firstMenuFrameMs(window);
            for (int round = 0; round < rounds; ++round) opens.later.push_back(firstMenuFrameMs(window));
            return opens;
        };
        measure(m_empty.path());  // loads and compiles the screens' components once
        const Opens large = measure(m_folder.path());
        const Opens empty = measure(m_empty.path());
        QVERIFY(large.first >= 0 && empty.first >= 0);
        for (double ms : large.later) QVERIFY(ms >= 0);
        for (double ms : empty.later) QVERIFY(ms >= 0);
        const double largeMs = median(large.later);
        const double emptyMs = median(empty.later);
        const int products = kCategories * kProductsPerCategory;
        qInfo("main screen, first frame of the menu page: %.1f ms with %d products, %.1f ms with an empty menu",
              largeMs, products, emptyMs);
        qInfo("main screen, large over empty menu: %.2fx (target: at most 2x)", emptyMs > 0 ? largeMs / emptyMs : 0.0);
        qInfo("main screen, first open after the cache file was opened (the tables are read): %.1f ms with %d products, "
              "%.1f ms with an empty menu",
              large.first, products, empty.first);
    }

private:
    // Opens the main screen over the registry's cache; -1 when its menu never showed.
    double firstMenuFrameMs(QQuickWindow* window) {
        NavigationService& nav = GVariables::navigator();
        nav.openAndRemoveOthers(KioskScreens::splashScreen());
        QTest::qWait(50);
        bool shown = false;
        QElapsedTimer clock;
        double elapsed = -1;
        QMetaObject::Connection frames = connect(window, &QQuickWindow::frameSwapped, this, [&] {
            if (!shown && menuArea(window->contentItem())) {
                shown = true;
                elapsed = double(clock.nsecsElapsed()) / 1e6;
            }
        });
        clock.start();
        nav.openAndRemoveOthers(KioskScreens::mainScreen());
        const bool ready = QTest::qWaitFor([&] { return shown; }, 10000);
        disconnect(frames);
        return ready ? elapsed : -1;
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_empty;
    WindowsMain m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

QTEST_MAIN(MenuBenchmark)
#include "bench_menu.moc"
