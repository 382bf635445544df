/*
 * Drives the whole main screen the way customers and staff do. A fixture fills the local cache,
 * the rig opens the root window over it, and taps go to items found by their object names. Results
 * are read from the items' texts and properties, from the navigation stack, and from the basket
 * and setting providers. The screen types are registered once for the run, while the global
 * services are cleared after each case, so what a case needs in the cache or theme is put there
 * before the window opens. The screen changes through the event loop, so many expectations wait
 * with the QTRY macros.
 */
#include "MainScreenRig.h"
#include "MessageServerDouble.h"
#include "TestLogin.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "ui/NewCustomer.h"
#include "backend/TerminalService.h"
#include "models/SettingsModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "state/BasketProvider.h"
#include "state/MenuProvider.h"
#include "ui/DialogService.h"
#include "ui/MenuViewModel.h"
#include "ui/SettingsButtonModel.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>

namespace {

// Replaces the whole settings model, so any setting other than the theme is back at its default.
// Called before the window opens, so that the screen is built with the theme.
void setTheme(const KioskTheme& theme) {
    SettingsModel settings;
    settings.kioskThemeSettings.kioskTheme = theme;
    GVariables::settingProvider().setSettingsModel(settings);
}

// A menu area over the standard menu on the rig's window, which draws no frame before it is
// shown: the area's first read waits for one at most `bound`.
MenuLayoutModel* startOnHiddenWindow(MainScreenRig& rig, QQuickItem& holder, std::chrono::milliseconds bound) {
    rig.cache.standardMenu();
    if (!rig.window) return nullptr;
    holder.setParentItem(rig.window->contentItem());
    auto* area = new MenuLayoutModel(&holder);
    // Has to be set before start, which already begins the first read and its wait for a frame.
    area->firstFrameBound = bound;
    area->start();
    return area;
}

// Scene coordinates make items with different parents comparable. A missing item gives an empty
// rectangle and no null access.
QRectF sceneRect(QQuickItem* item) { return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF(); }

}  // namespace

// The main screen in the real root window, offscreen, over a local cache fixture and the real
// services.
class MainScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Done once, before any case opens a window; cleanup does not undo it.
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }
    void cleanup() {
        // One case installs a preparer that refers to its own local list, so it must not outlive
        // that case.
        NewCustomer::setPreparer({});
        GVariables::clear();
    }

    void theMenuComesFromTheCacheInBothLayouts_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("layout");
        QTest::newRow("portrait") << 1080 << 1920 << "menuView";
        QTest::newRow("landscape") << 1920 << 1080 << "menuViewHorizontal";
    }
    void theMenuComesFromTheCacheInBothLayouts() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, layout);
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(width, height));
        QVERIFY(rig.item(layout));
        // The app bar belongs to the portrait layout; landscape is expected to have none.
        QCOMPARE(bool(rig.item(QStringLiteral("appBar"))), layout == QLatin1String("menuView"));
        // The cards appear only after the menu has been read, so the first text is waited for and
        // the comparisons after it rely on that wait.
        QTRY_COMPARE(rig.text("categoryCard0", "categoryName"), QStringLiteral("Burgers"));
        // Without a display name the point-of-sale name shows.
        QCOMPARE(rig.text("categoryCard1", "categoryName"), QStringLiteral("DRINKS"));
        QCOMPARE(rig.text("categoryCard2", "categoryName"), QStringLiteral("Desserts"));
        QTRY_COMPARE(rig.text("productTile0", "productName"), QStringLiteral("Cheeseburger"));
        QCOMPARE(rig.text("productTile0", "productPrice"), QStringLiteral("8.50"));
        QCOMPARE(rig.text("productTile2", "productPrice"), QStringLiteral("11.00"));  // the first portion's
        QCOMPARE(rig.text("productTile3", "productName"), QStringLiteral("Veggie wrap"));
        // A product without a portion still gets a tile, with a price of zero.
        QCOMPARE(rig.text("productTile3", "productPrice"), QStringLiteral("0.00"));
        // No saved pictures: every card shows the placeholder.
        QVERIFY(rig.showsPlaceholder(QStringLiteral("categoryCard0")));
        QVERIFY(rig.showsPlaceholder(QStringLiteral("productTile0")));

        // A category tap shows that category's products at once, then reads the menu again.
        MenuLayoutModel* menu = rig.menu();
        // Taken before the tap, so the comparison below shows exactly the one read that the tap
        // causes.
        const int reads = menu->reads();
        QVERIFY(rig.tap(QStringLiteral("categoryCard1")));
        QTRY_COMPARE(rig.text("productTile0", "productName"), QStringLiteral("Cola"));
        // This category holds a single product, so the further tiles of the previous one have to
        // be gone.
        QVERIFY(!rig.item(QStringLiteral("productTile1")));
        QCOMPARE(menu->reads(), reads + 1);
        QCOMPARE(menu->provider()->index(), 1);
        // A category with an empty product list shows an empty grid.
        QVERIFY(rig.tap(QStringLiteral("categoryCard2")));
        QTRY_VERIFY(!rig.item(QStringLiteral("productTile0")));
        QVERIFY(rig.item(QStringLiteral("productGrid")));
    }

    // The page's body gets its width before its height: it waits for both, then builds the one
    // layout that fits, never the other one for a moment.
    void anOpenBuildsOnlyTheLayoutItShows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("portrait") << 1080 << 1920 << false;
        QTest::newRow("landscape") << 1920 << 1080 << true;
    }
    void anOpenBuildsOnlyTheLayoutItShows() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, horizontal);
        MainScreenRig rig;
        rig.cache.standardMenu();
        // The counters run on across cases, so the case compares differences and not totals.
        const int shown = MenuLayoutModel::started(horizontal);
        const int other = MenuLayoutModel::started(!horizontal);
        QVERIFY(rig.open(width, height));
        QCOMPARE(rig.menu()->horizontal(), horizontal);
        GVariables::navigator().openAndRemoveOthers(KioskScreens::mainScreen());
        QTRY_VERIFY(rig.menu() && !rig.menu()->loading());
        // Two starts: one from the rig's open and one from the main screen that replaced it. The
        // other layout's counter must not move in either.
        QCOMPARE(MenuLayoutModel::started(horizontal), shown + 2);
        QCOMPARE(MenuLayoutModel::started(!horizontal), other);
    }

    // A read that finds the last complete one outdated shows the first screen (the categories,
    // the selected one's products with their portions) and reads the rest once that frame is
    // drawn; a tile tapped meanwhile waits for the order tags, which decide between the quick
    // add and the detail.
    void theFirstScreenShowsBeforeTheRestAndATapWaitsForIt() {
        MainScreenRig rig;
        QQuickItem holder;
        // The bound is far longer than the case waits, so only a drawn frame can release the rest
        // of the read.
        MenuLayoutModel* area = startOnHiddenWindow(rig, holder, std::chrono::seconds(60));
        QVERIFY(area);
        QVERIFY(area->showsFirstScreenOnly());
        // Showing the first screen only is not the loading state: categories and products can be
        // used already.
        QVERIFY(!area->loading());
        QCOMPARE(area->categories().rowCount(), 3);
        QCOMPARE(area->products().rowCount(), 4);
        QCOMPARE(area->products().data(area->products().index(2), ProductListModel::PriceRole).toString(), QStringLiteral("11.00"));
        // Not read yet, which is different from empty: the products of a category that isn't
        // selected have no value until the second stage.
        QVERIFY(!area->menu().at(1).products);
        // This product does have a tag group in the cache. The empty list only means that the tags
        // have not been read.
        QVERIFY(area->menu().at(0).products->at(1).orderTags.isEmpty());
        NavigationService& nav = GVariables::navigator();
        const int depth = nav.depth();
        area->tapProduct(1);  // one portion and a tag group: its detail
        area->tapProduct(0);  // one portion, no tags: the quick add
        BasketProvider& basket = GVariables::basketProvider();
        // Neither tap may be carried out yet: without its tags product 1 would look like a quick
        // add and land in the basket without its detail.
        QVERIFY(basket.basket().isEmpty());
        QCOMPARE(nav.depth(), depth);

        // Showing the window draws the frame that releases the second stage, after which both
        // waiting taps are carried out.
        rig.window->show();
        QTRY_VERIFY(!area->showsFirstScreenOnly());
        QCOMPARE(area->menu().at(0).products->at(1).orderTags.size(), 1);
        QCOMPARE(area->menu().at(1).products->size(), 1);
        QTRY_COMPARE(basket.count(), 1);
        QCOMPARE(basket.basket().constFirst().id, 11);
        const QList<RouteHandle*>& routes = nav.routes()->routes();
        // The detail need not be on top, because the quick add opens a confirmation of its own, so
        // the whole stack is searched.
        QVERIFY(std::any_of(routes.begin(), routes.end(),
                            [](RouteHandle* route) { return route->source().fileName() == QLatin1String("ProductDetailDialog.qml"); }));
    }

    // A window that draws nothing (hidden) holds the rest of the read back only for a while.
    void theRestIsReadWithoutAFrameAfterItsBound() {
        MainScreenRig rig;
        QQuickItem holder;
        // The window is not shown in this case, so the 50 milliseconds are the only thing that can
        // release the rest.
        MenuLayoutModel* area = startOnHiddenWindow(rig, holder, std::chrono::milliseconds(50));
        QVERIFY(area);
        QVERIFY(area->showsFirstScreenOnly());
        QTRY_VERIFY(!area->showsFirstScreenOnly());
        QCOMPARE(area->menu().at(0).products->at(1).orderTags.size(), 1);
        // The whole read is current now: the next one answers at once.
        area->reload();
        // Checked without a wait on purpose: a read that went through the first stage again would
        // be seen here.
        QVERIFY(!area->showsFirstScreenOnly());
    }

    void savedPicturesShowAndABrokenOneFallsBack() {
        MainScreenRig rig;
        const QString burger = rig.cache.picture(QStringLiteral("burger"), Qt::darkYellow);
        // The file exists but can't be decoded, which is not the same as having no picture: the
        // placeholder has to come from the failed load.
        const QString broken = rig.cache.folder.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        // Puts the bytes on the disk before the window tries to load them.
        file.close();
        rig.cache.addCategory(1, QStringLiteral("Burgers"),
                              {MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"), burger),
                               MenuCacheFixture::product(12, QStringLiteral("Wrap"), broken)},
                              broken);
        QVERIFY(rig.open(1080, 1920));
        QTRY_VERIFY(rig.item(QStringLiteral("productTile1")));
        QTRY_VERIFY(rig.showsPlaceholder(QStringLiteral("productTile1")));
        QTRY_VERIFY(rig.showsPlaceholder(QStringLiteral("categoryCard0")));
        QVERIFY(!rig.showsPlaceholder(QStringLiteral("productTile0")));
        // Searched below its own tile, so a picture of the same name in another card can't be
        // taken for it.
        QQuickItem* saved = MainScreenRig::findVisible(rig.item(QStringLiteral("productTile0")), QStringLiteral("cardPicture"));
        QTRY_COMPARE(saved->childItems().first()->property("status").toInt(), 1);  // Image.Ready
    }

    void aTurnBuildsTheOtherLayoutAtTheFirstCategory() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(1080, 1920));
        // The second category is chosen first; otherwise the return to the first one after the
        // turn could not be seen.
        QTRY_VERIFY(rig.tap(QStringLiteral("categoryCard1")));
        QTRY_COMPARE(rig.text("productTile0", "productName"), QStringLiteral("Cola"));
        rig.window->resize(1920, 1080);
        QTRY_VERIFY(rig.item(QStringLiteral("menuViewHorizontal")));
        QTRY_COMPARE(rig.text("productTile0", "productName"), QStringLiteral("Cheeseburger"));
        QCOMPARE(rig.menu()->provider()->index(), 0);
    }

    // Only a product with exactly one portion and no tag group goes into the basket without a
    // question. The others open the detail, and nothing is added until then.
    void aTapAddsAtOnceOrOpensTheDetail_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<bool>("addsAtOnce");
        QTest::newRow("one portion, no tags") << 0 << true;
        QTest::newRow("one portion and a tag group") << 1 << false;
        QTest::newRow("two portions") << 2 << false;
        QTest::newRow("no portion") << 3 << false;
    }
    void aTapAddsAtOnceOrOpensTheDetail() {
        QFETCH(int, tile);
        QFETCH(bool, addsAtOnce);
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(1080, 1920));
        // Long enough for the checks made while the confirmation is open, short enough for the
        // wait on its closing.
        rig.menu()->viewModel().confirmationMs = 300;
        const QString name = QStringLiteral("productTile%1").arg(tile);
        QTRY_VERIFY(rig.item(name));
        // Checked before the tap, so that the button's later appearance is known to come from the
        // added line.
        QVERIFY(!rig.item(QStringLiteral("basketButton")));
        QVERIFY(rig.tap(name));
        BasketProvider& basket = GVariables::basketProvider();
        if (!addsAtOnce) {
            QTRY_COMPARE(rig.topRoute(), QStringLiteral("ProductDetailDialog.qml"));
            QVERIFY(basket.basket().isEmpty());
            return;
        }
        QTRY_COMPARE(basket.count(), 1);
        // A copy, so it keeps the state after the first tap while the second tap changes the
        // basket.
        const ProductModel line = basket.basket().constFirst();
        QCOMPARE(line.id, 11);
        QCOMPARE(line.quantity, 1);
        QCOMPARE(line.price, 8.5);  // the portion's price alone
        QCOMPARE(line.currentPortionId, 111);
        QVERIFY(line.selectedOrderTags.isEmpty());
        QCOMPARE(rig.topRoute(), QStringLiteral("AddedToBasketDialog.qml"));
        QTRY_VERIFY(rig.item(QStringLiteral("basketButton")));
        QCOMPARE(rig.text("basketButton", "basketBadgeCount"), QStringLiteral("1"));
        // The confirmation closes itself.
        QTRY_COMPARE(GVariables::navigator().depth(), 1);

        // The same product again raises the quantity of the existing line from 1 to 2 and adds no
        // second line.
        QVERIFY(rig.tap(name));
        QTRY_COMPARE(basket.basket().constFirst().quantity, 2);
        QCOMPARE(basket.count(), 1);
        QCOMPARE(rig.text("basketButton", "basketBadgeCount"), QStringLiteral("1"));  // lines, not units
        QTRY_COMPARE(GVariables::navigator().depth(), 1);
    }

    // The timer has to close the confirmation's own route and not whatever is on top, or it would
    // take the error dialog away unread.
    void theConfirmationClosesByItsOwnRouteUnderAnotherDialog() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(1080, 1920));
        rig.menu()->viewModel().confirmationMs = 400;
        QTRY_VERIFY(rig.tap(QStringLiteral("productTile0")));
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("AddedToBasketDialog.qml"));
        // The message-server check's error opens meanwhile.
        auto error = GVariables::dialogService().showErrorDialog(QStringLiteral("The message server does not answer."),
                                                                 {.enableActions = false});
        // The main screen, the confirmation and the error make three routes.
        QCOMPARE(GVariables::navigator().depth(), 3);
        // One route goes when the 400 milliseconds are over. The error is still on top afterwards,
        // so it was the one beneath it.
        QTRY_COMPARE(GVariables::navigator().depth(), 2);
        QCOMPARE(rig.topRoute(), QStringLiteral("MessageDialog.qml"));
        // The dialog's task lasts as long as its route: still waiting here, finished as soon as
        // the route is popped.
        QVERIFY(!error.isReady());
        GVariables::navigator().pop();
        QVERIFY(error.isReady());
    }

    void theTileSizesFollowTheColumnCount_data() {
        QTest::addColumn<std::optional<qint64>>("rowCount");
        QTest::addColumn<double>("tileWidth");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<int>("perRow");
        // W = 1080 x 0.75 = 810.
        QTest::newRow("two columns") << std::optional<qint64>(2) << 383.0 << 229.1 << 2;
        QTest::newRow("no column count") << std::optional<qint64>() << 248.0 << 261.5 << 3;
        QTest::newRow("a count of 0 counts as none") << std::optional<qint64>(0) << 248.0 << 261.5 << 3;
    }
    void theTileSizesFollowTheColumnCount() {
        QFETCH(std::optional<qint64>, rowCount);
        QFETCH(double, tileWidth);
        QFETCH(double, tileHeight);
        QFETCH(int, perRow);
        MainScreenRig rig;
        rig.cache.standardMenu();
        KioskTheme theme;
        theme.categoryRowCount = rowCount;
        setTheme(theme);
        QVERIFY(rig.open(1080, 1920));
        QTRY_VERIFY(rig.item(QStringLiteral("productTile3")));
        QList<QRectF> tiles;
        // Four tiles are enough to see the first row end with either two or three columns.
        for (int i = 0; i < 4; ++i) tiles << sceneRect(rig.item(QStringLiteral("productTile%1").arg(i)));
        QCOMPARE(tiles.first().width(), tileWidth);
        // The height is a computed fraction, so it is compared within a tiny tolerance.
        QVERIFY(qAbs(tiles.first().height() - tileHeight) < 1e-9);
        // An equal top means the same row: with perRow 2 only tile 1 is level with tile 0, with 3
        // tiles 1 and 2 are.
        for (int i = 1; i < 4; ++i) QCOMPARE(tiles.at(i).top() == tiles.first().top(), i < perRow);
        // The first tile after a full row has to start again at the left edge.
        QVERIFY(tiles.at(perRow).left() == tiles.first().left());
        // The block of tiles is centred in the product area.
        QQuickItem* grid = rig.item(QStringLiteral("productGrid"));
        const QRectF area = sceneRect(grid->parentItem());
        const QRectF block = sceneRect(grid);
        QVERIFY(qAbs((block.left() - area.left()) - (area.right() - block.right())) < 0.5);
    }

    void theStaffButtonOpensThePinPadOnFiveQuickTaps() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(1080, 1920));
        QQuickItem* staff = rig.item(QStringLiteral("settingsButton"));
        QVERIFY(staff);
        auto* taps = staff->findChild<SettingsButtonModel*>();
        QVERIFY(taps);
        // A real click at the button's centre in the window, so anything lying over the button
        // would catch it. That is why the screen has to settle before the taps.
        const auto tap = [&] {
            const QPointF centre = staff->mapToScene(QPointF(staff->width() / 2, staff->height() / 2));
            QTest::mouseClick(rig.window, Qt::LeftButton, {}, centre.toPoint());
        };
        QVERIFY(waitForSettledScreen());
        // Spread out: each tap's reset runs before the next tap, so no series reaches five.
        taps->resetMs = 0;
        QList<int> counts;
        // The count is recorded on each change, because a step from 1 back to 0 may be over before
        // a look at the property could see it.
        const QMetaObject::Connection counting =
            connect(taps, &SettingsButtonModel::changed, this, [&] { counts.append(taps->count()); });
        for (int i = 0; i < 5; ++i) {
            tap();
            QTRY_COMPARE(staff->property("tapCount").toInt(), 0);
        }
        disconnect(counting);
        // Up to 1 and back to 0 five times over, without ever reaching 2.
        QCOMPARE(counts, (QList<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));
        QCOMPARE(rig.topRoute(), QStringLiteral("MainScreen.qml"));

        // Within the second of the first: the fifth opens the pad, and the count starts again.
        // The resets wait until the test runs them.
        taps->resetMs = TestWait::boundMs;
        for (int i = 0; i < 5; ++i) tap();
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("PinScreenDialog.qml"));
        // The count is 0 although no reset has run, so opening the pad has to clear it by itself.
        QCOMPARE(staff->property("tapCount").toInt(), 0);
        GVariables::navigator().pop();
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("MainScreen.qml"));
        // The pad's page may still cover the button while it leaves the scene.
        QTRY_VERIFY(!rig.item(QStringLiteral("pinScreenDialog")));
        // The series' own resets come; a tap after them starts a new count.
        for (int i = 0; i < 5; ++i) taps->resetCount();
        QVERIFY(waitForSettledScreen());
        tap();
        // The five late resets came when the count was already 0 and must leave it there, so this
        // tap gives 1 and not a lower number.
        QCOMPARE(staff->property("tapCount").toInt(), 1);
        QCOMPARE(rig.topRoute(), QStringLiteral("MainScreen.qml"));
    }

    void theBarShowsBackOnlyOverAnotherPageAndHomeEndsTheOrder() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        QList<bool> prepared;
        // With only a recorder in place, Home does not change the page, and the same screen can go
        // on to the language button.
        NewCustomer::setPreparer([&](bool popBeforePushing) -> QCoro::Task<void> {
            prepared.append(popBeforePushing);
            co_return;
        });
        QVERIFY(rig.open(1080, 1920));
        QVERIFY(rig.item(QStringLiteral("homeButton")));
        QVERIFY(rig.item(QStringLiteral("languageButton")));
        QVERIFY(!rig.item(QStringLiteral("backButton")));
        // Any route over the main screen will do to bring the back button; a dialog is the
        // simplest.
        auto confirm = GVariables::dialogService().showConfirmationDialog(QStringLiteral("Sure?"), [] {});
        QTRY_VERIFY(rig.item(QStringLiteral("backButton")));
        GVariables::navigator().pop();
        QTRY_VERIFY(!rig.item(QStringLiteral("backButton")));
        // Popping the route also ends the dialog's task, though nobody answered it.
        QVERIFY(confirm.isReady());
        QVERIFY(rig.tap(QStringLiteral("homeButton")));
        // Exactly one call, and with false: Home does not ask for a pop before the push.
        QTRY_COMPARE(prepared, QList<bool>{false});
        QVERIFY(rig.tap(QStringLiteral("languageButton")));
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("ChoiceDialog.qml"));
    }

    void theBadgeCountsLines() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        QVERIFY(rig.open(1080, 1920));
        QVERIFY(!rig.item(QStringLiteral("basketButton")));
        ProductModel burger = MenuCacheFixture::product(11, QStringLiteral("Cheeseburger"));
        // The portion is set by hand, because these products go straight into the basket without
        // the tap that would have picked one.
        burger.currentPortionId = 111;
        burger.quantity = 3;
        ProductModel cola = MenuCacheFixture::product(21, QStringLiteral("Cola"));
        cola.currentPortionId = 211;
        cola.quantity = 1;
        GVariables::basketProvider().addItemToBasket(burger);
        GVariables::basketProvider().addItemToBasket(cola);
        // Three burgers and one cola are four units but two lines, and the badge shows the lines.
        QTRY_COMPARE(rig.text("basketButton", "basketBadgeCount"), QStringLiteral("2"));
        GVariables::basketProvider().clearBasket();
        // An empty basket takes the whole button away; it does not leave a badge of 0.
        QTRY_VERIFY(!rig.item(QStringLiteral("basketButton")));
    }

    void theBasketButtonOpensTheSheetWithTheBarsOfTheOrderingPages() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        // Offline before the window opens, so the sheet has a reason to show its tag.
        GVariables::settingProvider().updateTerminalConnection(false);
        QVERIFY(rig.open(1080, 1920));
        QTRY_VERIFY(rig.tap(QStringLiteral("productTile0")));
        QTRY_COMPARE(GVariables::navigator().depth(), 1);  // the confirmation has closed
        QVERIFY(rig.tap(QStringLiteral("basketButton")));
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("BasketSheet.qml"));
        // The tag and the back button are searched below the sheet, so those of the page
        // underneath can't be taken for them.
        QQuickItem* sheet = rig.item(QStringLiteral("basketSheet"));
        QVERIFY(sheet);
        // The sheet's own bar and tag: the bar can go back to the menu.
        QTRY_VERIFY(MainScreenRig::findVisible(sheet, QStringLiteral("terminalOfflineTag")));
        QQuickItem* back = MainScreenRig::findVisible(sheet, QStringLiteral("backButton"));
        QVERIFY(back);
        QVERIFY(waitForSettledScreen());  // the sheet has risen
        // Worked out only after the sheet has come to rest, or the click would go to where the
        // button was on its way up.
        const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QTest::mouseClick(rig.window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(rig.topRoute(), QStringLiteral("MainScreen.qml"));
        QVERIFY(rig.item(QStringLiteral("basketButton")));
    }

    void theOfflineTagFollowsTheTicketRefresh() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        MessageServerDouble server;
        QVERIFY(server.listen());
        InMemorySecureStorage& storage = rig.world.withSecureStorage().secure();
        const TerminalModel login = testLogin(server);
        // The login lies in the secure storage as JSON before the window opens; the refresh below
        // is sent with the same login.
        storage.records.insert(QStringLiteral("terminalModel"), JsonRead::dump(login.toJson()));
        QVERIFY(rig.open(1080, 1920));
        QVERIFY(!rig.item(QStringLiteral("terminalOfflineTag")));

        // The refresh of a basket send is refused: the tag shows.
        server.setFieldFault(QStringLiteral("postTicketRefreshMessage"), MessageServerDouble::Fault::Error);
        // A refused refresh comes back as false and not as an exception, and the tag is the
        // visible result.
        QVERIFY(!waitForTask(GVariables::terminalService().postTicketRefresh(login)));
        QTRY_VERIFY(rig.item(QStringLiteral("terminalOfflineTag")));

        // A retry that is refused again leaves it, with the refresh icon back.
        const int refreshes = server.ticketRefreshes;
        QVERIFY(rig.tap(QStringLiteral("terminalRetry")));
        // The retry is over once the tag is no longer busy; only then does it mean something that
        // the tag is still there.
        QTRY_VERIFY(!rig.item(QStringLiteral("terminalOfflineTag"))->property("busy").toBool());
        QVERIFY(rig.item(QStringLiteral("terminalOfflineTag")));

        // A retry that gets through removes it.
        server.setFieldFault(QStringLiteral("postTicketRefreshMessage"), MessageServerDouble::Fault::None);
        QVERIFY(rig.tap(QStringLiteral("terminalRetry")));
        QTRY_VERIFY(!rig.item(QStringLiteral("terminalOfflineTag")));
        // The counter was read before the refused retry, so a difference of 1 means that only the
        // retry that got through is counted.
        QCOMPARE(server.ticketRefreshes, refreshes + 1);
        QVERIFY(GVariables::settingProvider().terminalConnection());
    }

    void aRetryWhoseTokenReloadFailsStaysBusyUntilTapped() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        MessageServerDouble server;
        QVERIFY(server.listen());
        // The fault is on the token request and not on the refresh, so the retry has to fail at an
        // earlier step than in the case above.
        server.setFault(QStringLiteral("/Token"), MessageServerDouble::Fault::Error);
        InMemorySecureStorage& storage = rig.world.withSecureStorage().secure();
        TerminalModel login({.applicationName = QStringLiteral("KioskApp"),
                             .messageServer = server.host(),
                             .password = QStringLiteral("secret"),
                             .messagePort = server.port(),
                             .userName = QStringLiteral("kiosk")});
        storage.records.insert(QStringLiteral("terminalModel"), JsonRead::dump(login.toJson()));
        GVariables::settingProvider().updateTerminalConnection(false);
        QVERIFY(rig.open(1080, 1920));
        // Kept across both taps, which works because the connection stays down and the tag is
        // therefore not removed.
        QQuickItem* tag = rig.item(QStringLiteral("terminalOfflineTag"));
        QVERIFY(tag);
        QVERIFY(rig.tap(QStringLiteral("terminalRetry")));
        // The logged event marks the moment the retry has failed. Looking at busy before it would
        // prove nothing, since a running retry is busy too.
        QTRY_VERIFY(!rig.log->eventsWithStage(QStringLiteral("Terminal Offline Retry")).isEmpty());
        QVERIFY(tag->property("busy").toBool());
        // While the tag is busy the tap target has another name. Tapping it ends the busy state
        // but leaves the kiosk offline.
        QVERIFY(rig.tap(QStringLiteral("terminalRetryBusy")));
        QTRY_VERIFY(!tag->property("busy").toBool());
        QVERIFY(rig.item(QStringLiteral("terminalOfflineTag")));
    }

    void theLandscapeScreenNeverShowsTheOfflineTag() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        GVariables::settingProvider().updateTerminalConnection(false);
        QVERIFY(rig.open(1920, 1080));
        // Waits until the products are there, or the tag's absence could just mean that the page
        // was not built yet.
        QTRY_VERIFY(rig.item(QStringLiteral("productTile0")));
        QVERIFY(!rig.item(QStringLiteral("terminalOfflineTag")));
        // The turn to portrait brings the tag without any new failure, so the connection was down
        // all along and the landscape layout left it out.
        rig.window->resize(1080, 1920);
        QTRY_VERIFY(rig.item(QStringLiteral("terminalOfflineTag")));
    }

    void theStripArrowsScrollByOneStep() {
        MainScreenRig rig;
        for (int c = 1; c <= 12; ++c) rig.cache.addCategory(c, QStringLiteral("Category %1").arg(c), {});
        QVERIFY(rig.open(1920, 1080));
        QQuickItem* strip = rig.item(QStringLiteral("categoryStrip"));
        QVERIFY(strip);
        // The strip needs room for two full steps of 360 beyond its visible width, or its end
        // would cut the second one short.
        QTRY_VERIFY(strip->property("contentWidth").toDouble() > strip->width() + 720);
        QVERIFY(rig.tap(QStringLiteral("stripForward")));
        QTRY_COMPARE(strip->property("contentX").toDouble(), 360.0);
        QVERIFY(rig.tap(QStringLiteral("stripForward")));
        QTRY_COMPARE(strip->property("contentX").toDouble(), 720.0);
        QVERIFY(rig.tap(QStringLiteral("stripBack")));
        QTRY_COMPARE(strip->property("contentX").toDouble(), 360.0);
        // From 360 the first tap back reaches 0, and the next one has nowhere left to go.
        QVERIFY(rig.tap(QStringLiteral("stripBack")));
        QVERIFY(rig.tap(QStringLiteral("stripBack")));  // stops at the start
        QTRY_COMPARE(strip->property("contentX").toDouble(), 0.0);
        // Each step starts where the last one ended, and the last stops at the end.
        const double endOffset = strip->parentItem()->property("listLength").toDouble() - strip->width();
        // Taps that come after the end is reached have to leave the strip where it is, which the
        // limit in the expected offset allows for.
        for (int i = 0; i < 8; ++i) {
            // A list view can move its origin while it works out its length again, so the offset
            // is reckoned from the current origin and the origin is added back.
            const double origin = strip->property("originX").toDouble();
            // The next stop is one step on or the end, whichever comes first: from 0 that is 360,
            // and close to the end it is endOffset.
            const double to = std::min(strip->property("contentX").toDouble() - origin + 360.0, endOffset) + origin;
            QVERIFY(rig.tap(QStringLiteral("stripForward")));
            QTRY_COMPARE(strip->property("contentX").toDouble(), to);
        }
        // And at the end: the last card in view at the strip's right edge.
        const QRectF last = sceneRect(rig.item(QStringLiteral("categoryCard11")));
        const QRectF shown = sceneRect(strip);
        // Together with the check of the right edge, this shows that the last card is in full view
        // and not cut off at the left.
        QVERIFY(last.left() >= shown.left());
        QVERIFY2(qAbs(last.right() - shown.right()) < 6, qPrintable(QStringLiteral("%1 %2").arg(last.right()).arg(shown.right())));
    }

    void anEmptyCacheShowsAnEmptyMenu() {
        MainScreenRig rig;
        QVERIFY(rig.open(1080, 1920));
        // Nothing is found before the page is built, so the checks for missing items mean
        // something only after a drawn frame.
        QVERIFY(waitForDrawnFrame(rig.window));
        QVERIFY(!rig.item(QStringLiteral("categoryCard0")));
        QVERIFY(!rig.item(QStringLiteral("productTile0")));
        // An empty cache is a finished read without rows, so it shows neither an error nor a
        // loading sign, and the bottom bar stays usable.
        QVERIFY(!rig.item(QStringLiteral("menuError")));
        QVERIFY(!rig.item(QStringLiteral("menuLoading")));
        QVERIFY(rig.item(QStringLiteral("bottomNavigationBar")));
    }

    void aFailedReadShowsItsText() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        // One category that can't be read fails the whole read: the good ones are not shown beside
        // the error.
        rig.cache.addBrokenCategory(9);
        QVERIFY(rig.open(1920, 1080));
        QTRY_VERIFY(rig.item(QStringLiteral("menuError")));
        QVERIFY(!rig.item(QStringLiteral("productTile0")));
        QVERIFY(!rig.item(QStringLiteral("menuError"))->property("text").toString().isEmpty());
        QCOMPARE(rig.log->eventsWithStage(QStringLiteral("Fill Categories")).size(), 1);
    }

    void theThemeColoursTheScreen() {
        MainScreenRig rig;
        rig.cache.standardMenu();
        KioskTheme theme;
        // Six hex digits without a leading sign, read as red 0x10, green 0x20 and blue 0x30. The
        // page and the layout on it both have to take the colour.
        theme.backgroundColor = QStringLiteral("102030");
        // Text that can't be read as a colour must not break the theme; the product background
        // falls back to white.
        theme.productBackgroundColor = QStringLiteral("not a colour");
        setTheme(theme);
        QVERIFY(rig.open(1080, 1920));
        QCOMPARE(rig.item(QStringLiteral("mainScreen"))->property("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(rig.item(QStringLiteral("menuView"))->property("color").value<QColor>(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(rig.menu()->theme().productBackgroundColor, QColor(Qt::white));
    }

private:
    // A member, so the address handed over in initTestCase stays valid for all cases.
    WindowsMain m_root;
};

KIOSK_TEST(MainScreenTest)
#include "tst_mainscreen.moc"
