/*
 * Tests reading the cached menu, joining portions and tag links to their products, gathering
 * picture paths, the quick add to the basket and the layout models that show the result. Most
 * tests build a TestWorld first and a MenuCacheFixture on it, fill the tables, and then call a
 * fresh MenuViewModel. Coroutine tasks are run to their end through waitForTask, which also brings
 * their exceptions into the test, while the layout models load by themselves and are waited for
 * with the QTRY macros. The tests share global state through GVariables, so it is cleared after
 * each one.
 */
#include "MenuCacheFixture.h"
#include "TestWorld.h"
#include "TaskFailure.h"
#include "TestMain.h"
#include "core/NavigationService.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/MenuProvider.h"
#include "state/MenuProviderHorizontal.h"
#include "ui/MenuLayoutModel.h"
#include "ui/MenuViewModel.h"
#include "util/AppError.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QList<qint64> ids(const QList<PortionModel>& portions) {
    QList<qint64> out;
    // A row without an id comes out as -1 instead of being dropped, so the length and order of the
    // list still show in a comparison.
    for (const PortionModel& p : portions) out << p.id.value_or(-1);
    return out;
}
QList<qint64> ids(const QList<OrderTagModel>& links) {
    QList<qint64> out;
    for (const OrderTagModel& l : links) out << l.id.value_or(-1);
    return out;
}

// Only the id and the join key are set; a test that needs a price sets it on the returned value.
PortionModel portion(qint64 id, std::optional<qint64> productId) {
    PortionModel p;
    p.id = id;
    p.productId = productId;
    return p;
}
OrderTagModel link(qint64 id, std::optional<qint64> productId) {
    OrderTagModel l;
    l.id = id;
    l.productId = productId;
    return l;
}

// A basket service whose add always fails, as the real one does after logging.
class RefusingBasketService : public BasketService {
public:
    QCoro::Task<void> addProductToBasket(ProductModel) override {
        // Counted before the throw, so a test can tell an add that was tried and refused from one
        // that was never made.
        ++adds;
        throw AppError(QStringLiteral("The basket is locked"));
        // Never reached, but it makes this function a coroutine: the exception is then held by the
        // task and rethrown where it is awaited, not thrown out of the call itself.
        co_return;
    }
    int adds = 0;
};

}  // namespace

// The menu read and joined from the local cache, and the menu area's state, without a window.
class MenuViewModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot after each test function, also after a failed one, so nothing left in
    // GVariables reaches the next test.
    void cleanup() { GVariables::clear(); }

    void theMenuJoinsPortionsAndTagLinksByProductInTableOrder() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu();
        cache.addPortion(133, 13, 15.0, QStringLiteral("Huge"));  // after the orphan: still in table order
        const QList<CategoryModel> menu = waitForTask(MenuViewModel().fillCategories());
        QCOMPARE(menu.size(), 3);
        QCOMPARE(menu.at(0).displayName, QStringLiteral("Burgers"));
        // A reference into menu, so menu has to outlive it. The dereference relies on this
        // category having a list.
        const QList<ProductModel>& burgers = *menu.at(0).products;
        QCOMPARE(burgers.size(), 4);
        QCOMPARE(ids(burgers.at(0).portions), QList<qint64>{111});
        // 131 and 132 come from the standard menu and 133 was written last, behind a portion of
        // another product, so grouping must go by product id and not by neighbouring rows.
        QCOMPARE(ids(burgers.at(2).portions), (QList<qint64>{131, 132, 133}));
        QCOMPARE(burgers.at(2).portions.at(1).price, 13.5);
        QVERIFY(burgers.at(3).portions.isEmpty());  // no portion names it
        QCOMPARE(ids(burgers.at(1).orderTags), QList<qint64>{1});
        QCOMPARE(burgers.at(1).orderTags.first().tagGroup->displayName, QStringLiteral("Sauces"));
        QVERIFY(burgers.at(0).orderTags.isEmpty());
        QCOMPARE(ids(menu.at(1).products->first().portions), QList<qint64>{211});
        // The category without products has a list that is present but empty. That differs from a
        // missing list, which the join leaves missing.
        QVERIFY(menu.at(2).products->isEmpty());
    }

    void theTablesAreReadAgainOnlyAfterTheCacheWasWritten() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu();
        QStringList selects;
        // Set after the tables are filled, and it notes SELECT statements alone, so the count
        // covers reads of the menu and no writes.
        cache.db().setStatementObserver([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT"))) selects << sql;
        });
        // Each call uses a new MenuViewModel. The second one adds no SELECT, so the menu that was
        // read must be kept outside the view model.
        const QList<CategoryModel> first = waitForTask(MenuViewModel().fillCategories());
        QCOMPARE(selects.size(), 3);
        QCOMPARE(waitForTask(MenuViewModel().fillCategories()), first);
        QCOMPARE(selects.size(), 3);

        cache.addPortion(112, 11, 9.5, QStringLiteral("Large"));
        const QList<CategoryModel> second = waitForTask(MenuViewModel().fillCategories());
        // A write to the portions alone makes all three tables be read again: 3 + 3 = 6.
        QCOMPARE(selects.size(), 6);
        QCOMPARE(ids(second.first().products->first().portions), (QList<qint64>{111, 112}));

        // A refill that is rolled back leaves the rows as they were, but they are read again.
        const auto refill = [&]() -> QCoro::Task<void> {
            // The read inside the transaction sees no categories. If that empty menu were still
            // kept after the rollback, the comparison with second would fail.
            cache.db().deleteAll(cache.db().categoriesTable());
            (void)waitForTask(MenuViewModel().fillCategories());  // sees the emptied table
            // The exception is what makes the transaction roll back. The co_return after it is
            // needed for the lambda to be a coroutine, as nothing else in its body makes it one.
            throw AppError(QStringLiteral("The download broke off"));
            co_return;
        };
        QVERIFY(!failureOf(GVariables::dbHelper().inTransaction(refill)).isEmpty());
        QCOMPARE(waitForTask(MenuViewModel().fillCategories()), second);

        // Another cache file is another cache.
        MenuCacheFixture other{world};
        // The new fixture has no rows, so a menu still kept from the first cache would show here
        // as a list that is not empty.
        QVERIFY(waitForTask(MenuViewModel().fillCategories()).isEmpty());
    }

    // The tiles' pictures in menu order, each option's picture once, empty paths left out.
    void theMenusPicturesComeInMenuOrderAndEachOptionOnce() {
        const auto withOptions = [](qint64 id, const QString& saved, const QStringList& options) {
            ProductModel product = MenuCacheFixture::product(id, QStringLiteral("Dish"), saved);
            QList<Tags> tags;
            for (const QString& option : options) tags << Tags{.displayPicture = option};
            OrderTagModel link;
            link.tagGroup = TagGroup{.tags = tags};
            product.orderTags = {link};
            return product;
        };
        // withoutList never gets a products list; it stands between the other two to show that
        // gathering steps over it and goes on.
        CategoryModel first, second, withoutList;
        first.products = QList<ProductModel>{withOptions(1, QStringLiteral("/p/a.png"), {QStringLiteral("/o/x.png"), QString()}),
                                             withOptions(2, QString(), {QStringLiteral("/o/y.png"), QStringLiteral("/o/x.png")})};
        second.products = QList<ProductModel>{withOptions(3, QStringLiteral("/p/b.png"), {QStringLiteral("/o/z.png")})};
        const MenuViewModel::Pictures pictures = MenuViewModel::picturesOf({first, withoutList, second});
        QCOMPARE(pictures.products, (QStringList{QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png")}));
        // Traced in order: x is taken, the empty path is dropped, y is taken, the second x is
        // dropped as already listed, and z is taken.
        QCOMPARE(pictures.options, (QStringList{QStringLiteral("/o/x.png"), QStringLiteral("/o/y.png"), QStringLiteral("/o/z.png")}));
    }

    // Gathered once for the last read's menu, which later reads share; a new read gathers anew.
    void theLastReadsPicturesAreGatheredOnceAndFollowTheNextRead() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu(true);
        const MenuViewModel::Pictures first = MenuViewModel::picturesOf(waitForTask(MenuViewModel().fillCategories()));
        // One picture for each product of the standard menu: four burgers, one in the second
        // category, none in the third.
        QCOMPARE(first.products.size(), 5);
        const MenuViewModel::Pictures again = MenuViewModel::picturesOf(waitForTask(MenuViewModel().fillCategories()));
        QCOMPARE(again.products, first.products);
        // Equal pointers prove that both lists share one buffer; a list gathered again would have
        // equal strings at another address. Reading through constData matters, as a non-const
        // access could detach the shared list. first stays alive, so its address cannot be reused.
        QCOMPARE(again.products.constData(), first.products.constData());
        const QString fries = cache.picture(QStringLiteral("fries"), QColor(0xf0, 0xc0, 0x30));
        cache.addCategory(4, QStringLiteral("Sides"), {MenuCacheFixture::product(41, QStringLiteral("Fries"), fries)});
        const MenuViewModel::Pictures after = MenuViewModel::picturesOf(waitForTask(MenuViewModel().fillCategories()));
        QCOMPARE(after.products.size(), 6);
        QCOMPARE(after.products.last(), fries);
    }

    void theJoinReplacesWhatAProductCarriedAndPassesOverMissingLists() {
        QList<CategoryModel> menu(2);
        ProductModel carried;
        carried.id = 5;
        carried.portions = {portion(1, 5)};
        carried.orderTags = {link(1, 5)};
        ProductModel other;
        other.id = 6;
        menu[0].products = QList<ProductModel>{carried, other};
        // Nothing here names product 5, so what it carried must go. Product 6 gets portions 7 and
        // 9, although 8 lies between them, and link 3. Portion 8 and link 4 name product 42, which
        // no category holds, and are passed over.
        MenuViewModel::joinMenu(menu, {portion(7, 6), portion(8, 42), portion(9, 6)}, {link(3, 6), link(4, 42)});
        QVERIFY(menu.at(0).products->at(0).portions.isEmpty());
        QVERIFY(menu.at(0).products->at(0).orderTags.isEmpty());
        QCOMPARE(ids(menu.at(0).products->at(1).portions), (QList<qint64>{7, 9}));
        QCOMPARE(ids(menu.at(0).products->at(1).orderTags), QList<qint64>{3});
        // A missing list must not turn into an empty one.
        QVERIFY(!menu.at(1).products.has_value());
    }

    void anEmptyCategoriesTableGivesAnEmptyMenu() {
        TestWorld world;
        MenuCacheFixture cache{world};
        // A portion without any category has nothing to hang on, so it must not bring a menu into
        // being.
        cache.addPortion(1, 1, 2.0);
        QVERIFY(waitForTask(MenuViewModel().fillCategories()).isEmpty());
    }

    void aFailedReadIsLoggedAndPassedOn() {
        TestWorld world;
        RecordingLogService* log = &world.withLog().log();
        MenuCacheFixture cache{world};
        cache.standardMenu();
        // One bad row among good ones fails the whole read; no partial menu is returned.
        cache.addBrokenCategory(9);
        QString failure;
        try {
            waitForTask(MenuViewModel().fillCategories());
        } catch (const std::exception& e) {
            failure = AppError::textOf(e);
        }
        // Checked before the log, because failure also stays empty when nothing was thrown.
        QVERIFY(!failure.isEmpty());
        const QList<LogModel> events = log->eventsWithStage(QStringLiteral("Fill Categories"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().description, failure);
    }

    void aRefusedQuickAddShowsNoConfirmation() {
        TestWorld world;
        // Ownership goes to the world with the unique_ptr; basket is only borrowed, to read the
        // count afterwards.
        RefusingBasketService* basket = &world.install<BasketService>(std::make_unique<RefusingBasketService>());
        ProductModel product = MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"));
        product.portions = {portion(111, 11)};
        QString failure;
        try {
            waitForTask(MenuViewModel().addItemToBasketOrGetItemDetails(product));
        } catch (const std::exception& e) {
            failure = AppError::textOf(e);
        }
        QCOMPARE(failure, QStringLiteral("The basket is locked"));
        QCOMPARE(basket->adds, 1);
        // Nothing is open: neither a confirmation nor the product's details.
        QCOMPARE(GVariables::navigator().depth(), 0);
    }

    void theQuickAddTakesTheProductsChosenTags() {
        TestWorld world;
        ProductModel product = MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"));
        PortionModel only = portion(111, 11);
        only.price = 7.25;
        product.portions = {only};
        product.price = 1.0;  // the product's own price is not added
        Tags chosen;
        chosen.id = 5;
        chosen.count = 2;
        product.selectedOrderTags = {chosen};
        MenuViewModel viewModel;
        // Has to be set before the add, which shows the confirmation; with 0 the test does not sit
        // through the usual display time.
        viewModel.confirmationMs = 0;
        waitForTask(viewModel.addItemToBasketOrGetItemDetails(product));
        const ProductModel line = GVariables::basketProvider().basket().constFirst();
        // The portion's price alone; with the product's own 1.0 added it would be 8.25.
        QCOMPARE(line.price, 7.25);
        QCOMPARE(line.currentPortionId, 111);
        QCOMPARE(line.selectedOrderTags.size(), 1);
        QCOMPARE(line.selectedOrderTags.first().count, 2);
        // The task ends with the dialog still on top, so this is checked at once. The dialog goes
        // later, while the next line keeps the event loop running.
        QCOMPARE(GVariables::navigator().top()->source().fileName(), QStringLiteral("AddedToBasketDialog.qml"));
        QTRY_COMPARE(GVariables::navigator().depth(), 0);
    }

    void eachLayoutKeepsItsOwnSelection() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu();
        MenuLayoutModel portrait;
        MenuLayoutModel landscape;
        // Set before start, and the provider's type checked below follows from it.
        landscape.setHorizontal(true);
        QVERIFY(portrait.loading());
        portrait.start();
        landscape.start();
        QVERIFY(qobject_cast<MenuProviderHorizontal*>(landscape.provider()));
        QVERIFY(!qobject_cast<MenuProviderHorizontal*>(portrait.provider()));
        QTRY_VERIFY(!portrait.loading() && !landscape.loading());
        portrait.selectCategory(1);
        QCOMPARE(portrait.index(), 1);
        QCOMPARE(landscape.index(), 0);
        // The second category has one product, while the landscape layout still shows the four
        // burgers of the first.
        QCOMPARE(portrait.products().rowCount(), 1);
        QCOMPARE(landscape.products().rowCount(), 4);
    }

    void theAreaReadsAgainOnEveryRebuildAndKeepsUnchangedRows() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu();
        MenuLayoutModel area;
        area.start();
        QTRY_VERIFY(!area.loading());
        QCOMPARE(area.reads(), 1);
        // The spies are made after the first load, so filling the empty model is not counted.
        QSignalSpy resets(&area.products(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(&area.products(), &QAbstractItemModel::dataChanged);
        // The same index again still notifies and reads again.
        area.provider()->setIndex(0);
        QCOMPARE(area.reads(), 2);
        ProductModel line = MenuCacheFixture::product(21, QStringLiteral("Cola"));
        line.currentPortionId = 211;
        GVariables::basketProvider().addItemToBasket(line);
        // A basket change makes the area read again, yet the rows are equal to those shown, so the
        // model sends neither a reset nor a change and the view's items stay.
        QCOMPARE(area.reads(), 3);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 0);
        // A fresh read that brings a changed product updates that row alone.
        cache.db().deleteAll(cache.db().categoriesTable());
        // Only product 11 differs, by its name. The portions and tag links were not deleted and
        // join again by product id, so rows 1 to 3 come out equal to before.
        cache.addCategory(1, QStringLiteral("Burgers"),
                          {MenuCacheFixture::product(11, QStringLiteral("Cheeseburger deluxe")),
                           MenuCacheFixture::product(12, QStringLiteral("Chicken burger")),
                           MenuCacheFixture::product(13, QStringLiteral("Double burger")),
                           MenuCacheFixture::product(14, QStringLiteral("Veggie wrap"))});
        area.reload();
        // Compared without waiting: the rows must be up to date when reload returns.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(area.products().data(area.products().index(0), ProductListModel::NameRole).toString(),
                 QStringLiteral("Cheeseburger deluxe"));
        QCOMPARE(area.categories().rowCount(), 1);
    }

    void aPositionPastTheMenuShowsNoProducts() {
        TestWorld world;
        MenuCacheFixture cache{world};
        cache.standardMenu();
        MenuLayoutModel area;
        area.start();
        QTRY_VERIFY(!area.loading());
        // The menu has positions 0 to 2. Position 7 must give an empty product list, not an access
        // out of range, and leave the categories in place.
        area.selectCategory(7);
        QVERIFY(!area.showsProducts());
        QCOMPARE(area.products().rowCount(), 0);
        QCOMPARE(area.categories().rowCount(), 3);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would not be built in and linking would fail.
KIOSK_TEST(MenuViewModelTest)
#include "tst_menuviewmodel.moc"
