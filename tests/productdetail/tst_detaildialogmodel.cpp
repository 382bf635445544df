/*
 * Drives the product-detail dialog as a customer would: choose portions, tags and quantities, then
 * add, update or cancel. Each case builds a product from the fixtures, opens it through the dialog
 * service and takes the model from the top route. It then calls the model and reads the results
 * from the model's maps, the route stack and the basket. Settings, orientation and platform
 * profile are shared through global accessors, so cases set them before opening the dialog, and
 * init and cleanup renew the world around every case.
 */
#include "ProductDetailFixtures.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/ProductDetailProvider.h"
#include "state/SettingProvider.h"
#include "ui/DialogService.h"
#include "ui/ProductDetailDialogModel.h"
#include "ui/SavedPictures.h"
#include "ui/ScreenMetrics.h"
#include "core/ScrollController.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QTest>
#include <optional>

using namespace ProductDetailFixtures;

namespace {

// The page that lies under the dialogs: with it alone the stack has depth 1, with one dialog above
// it depth 2.
RouteSpec page() {
    RouteSpec routeSpec;
    routeSpec.source = QUrl(QStringLiteral("qrc:/menu"));
    return routeSpec;
}

NavigationService& nav() { return GVariables::navigator(); }
QString topSource() { return nav().top()->source().fileName(); }

// Opens the dialog through the dialog service and returns its model.
ProductDetailDialogModel* open(const ProductModel& product, bool isEdit = false) {
    waitForTask(GVariables::dialogService().getProductDetail(product, isEdit));
    // The route carries the model as its "detail" property. The cast gives null if the top route
    // holds no such object, so the model is checked before it is touched.
    auto* model = qobject_cast<ProductDetailDialogModel*>(
        nav().top()->properties().value(QStringLiteral("detail")).value<QObject*>());
    // Zero lets the confirmation close itself without a real wait.
    if (model) model->confirmationMs = 0;
    return model;
}

// A basket whose every call fails, as a broken basket would.
class FailingBasketService : public BasketService {
public:
    QCoro::Task<void> addProductToBasket(ProductModel) override {
        throw AppError(QStringLiteral("basket broken"));
        // Never reached, but the keyword makes the function a coroutine. The exception is
        // therefore kept in the returned task and appears when that is awaited, not at the call
        // itself.
        co_return;
    }
    QCoro::Task<void> updateProductOnBasket(ProductModel, ProductModel) override {
        throw AppError(QStringLiteral("basket broken"));
        co_return;
    }
};

// Replaces the whole settings model, not just this field. A case that also needs other settings,
// such as the currency, must put them all in one model, since a call here would drop them.
void setOrderTagGroupsSetting(std::optional<qint64> value) {
    SettingsModel settings;
    settings.generalSettings.kioskOrderTagGroups = value;
    GVariables::settingProvider().setSettingsModel(settings);
}

}  // namespace

// The product-detail dialog's logic, driven through its model and the route stack, without
// a window.
class DetailDialogModelTest : public QObject {
    Q_OBJECT
    std::optional<TestWorld> m_world;  // one per case

private Q_SLOTS:
    // The world is built first, before anything is asked of the global accessors, and the base
    // page is opened last. The 1080 by 1920 screen is what the scroll and size cases calculate
    // with.
    void init() {
        m_world.emplace();
        m_world->withLog();
        ScreenMetrics::instance().setScreenSize(1080, 1920);
        setPlatformProfile(PlatformProfile::Desktop);
        nav().open(page());
    }
    void cleanup() {
        // The profile is set through a free function and not through the world, so it is put back
        // separately after a case that chose the tablet.
        m_world.reset();
        setPlatformProfile(PlatformProfile::Desktop);
    }

    void addingAtOnceGivesOneLineWithTheFirstPortion() {
        // Both groups have a minimum of 0, so the product can be added with no tag chosen.
        ProductDetailDialogModel* model = open(product({group(10, 0, 1), group(20, 0, 0)}));
        QVERIFY(model);
        QCOMPARE(topSource(), QStringLiteral("ProductDetailDialog.qml"));
        QVERIFY(nav().top()->dismissible());
        QCOMPARE(model->quantityText(), QStringLiteral("1  Quantity"));
        QCOMPARE(model->addText(), QStringLiteral("Add"));
        QVERIFY(model->portion(0).value("ticked").toBool());
        QVERIFY(!model->portion(1).value("ticked").toBool());

        waitForTask(model->addToBasket());
        const QList<ProductModel>& basket = GVariables::basketProvider().basket();
        QCOMPARE(basket.size(), 1);
        QCOMPARE(basket.constFirst().quantity, 1);
        QCOMPARE(basket.constFirst().currentPortionId, 11);
        QCOMPARE(basket.constFirst().price, 4.5);  // the portion's price in place of the product's
        QVERIFY(basket.constFirst().selectedOrderTags.isEmpty());
        // The product dialog is gone; the confirmation shows, then closes itself.
        QCOMPARE(topSource(), QStringLiteral("AddedToBasketDialog.qml"));
        // The base page and the confirmation: the product dialog has been taken off the stack, not
        // covered.
        QCOMPARE(nav().depth(), 2);
        // The confirmation closes from the event loop, so the depth is polled.
        QTRY_COMPARE(nav().depth(), 1);
    }

    void theChosenQuantityPortionAndTagsMakeTheLine() {
        ProductDetailDialogModel* model = open(product({group(10, 0, 0)}));
        // The quantity starts at 1 and does not go below it. This call changes nothing, and three
        // increases then give 4; without the floor the result would be 3.
        model->decreaseQuantity();
        for (int i = 0; i < 3; ++i) model->increaseQuantity();
        QCOMPARE(model->quantityText(), QStringLiteral("4  Quantity"));
        model->choosePortion(1);
        QVERIFY(model->portion(1).value("ticked").toBool());
        model->choosePortion(1);  // a ticked portion stays chosen
        QVERIFY(model->portion(1).value("ticked").toBool());
        // Ticking gives the tag a count of 1 and the plus raises it to 2. Index 2 in group 10 is
        // the tag with id 13, which is what the basket line must hold.
        model->setTagTicked(0, 2, true);
        model->tagPlus(0, 2);
        waitForTask(model->addToBasket());
        const ProductModel line = GVariables::basketProvider().basket().constFirst();
        QCOMPARE(line.quantity, 4);
        QCOMPARE(line.currentPortionId, 12);
        QCOMPARE(line.price, 6.0);
        QCOMPARE(line.selectedOrderTags.size(), 1);
        QCOMPARE(line.selectedOrderTags.constFirst().id, 13);
        QCOMPARE(line.selectedOrderTags.constFirst().count, 2);
    }

    void aBrokenMinimumShowsItsDialogAndTheChoiceCanBeCompleted() {
        // Sauce starts with nothing chosen against a minimum of 1. Drink will get a count of 3
        // against a maximum of 1: the drop-down's call accepts it, and the limit is only enforced
        // on adding.
        ProductDetailDialogModel* model = open(product({group(10, 1, 1, 2, QStringLiteral("Sauce")), group(20, 1, 1, 2, QStringLiteral("Drink"))}));
        // Drink above its maximum too: only the minimum dialog shows.
        model->chooseTagCount(1, 0, 3);
        // The task is held and not waited for, because it stays suspended while the requirements
        // dialog is open. Waiting here would block before the test could press ok.
        auto adding = model->addToBasket();
        QCOMPARE(topSource(), QStringLiteral("RequirementsDialog.qml"));
        QCOMPARE(nav().top()->properties().value("lines").toStringList(),
                 QStringList{QStringLiteral("You must select at least 1 from Sauce")});
        nav().top()->trigger(QStringLiteral("ok"));
        // Pressing ok resumes the task directly, so it has finished without a turn of the event
        // loop.
        QVERIFY(adding.isReady());
        // Both lists must be empty again, or the next attempt would show old messages beside the
        // new ones.
        QVERIFY(model->provider().minRequirements().isEmpty());
        QVERIFY(model->provider().maxRequirements().isEmpty());
        QCOMPARE(topSource(), QStringLiteral("ProductDetailDialog.qml"));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());

        // One Sauce tag now meets the minimum, so the second attempt gets past that check and
        // reports Drink, still at 3 of 1.
        model->changeTagStatus(0, 1);
        auto second = model->addToBasket();
        QCOMPARE(nav().top()->properties().value("lines").toStringList(),
                 QStringList{QStringLiteral("You can select at most 1 from Drink")});
        nav().top()->trigger(QStringLiteral("ok"));
        QVERIFY(second.isReady());

        // A count of 1 satisfies Drink's minimum and maximum together, so this attempt reaches the
        // basket.
        model->chooseTagCount(1, 0, 1);
        waitForTask(model->addToBasket());
        QCOMPARE(GVariables::basketProvider().basket().size(), 1);
        QCOMPARE(topSource(), QStringLiteral("AddedToBasketDialog.qml"));
    }

    void editingALineReplacesItInPlace() {
        BasketProvider& basket = GVariables::basketProvider();
        // The lines before and after the edited one get their own ids, 7 and 9, so that a line
        // that moved or replaced the wrong neighbour would be noticed.
        ProductModel first = product();
        first.id = 7;
        first.quantity = 1;
        first.currentPortionId = 11;
        ProductModel line = product({group(10, 0, 0)});
        line.currentPortionId = 12;
        line.price = 6.0;
        // This is a copy, so the count of 2 goes only into the selection and the group's own tag
        // keeps 0. The dialog has to bring the two together when it opens the line for editing.
        Tags chosen = line.orderTags.constFirst().tagGroup->tags->at(0);
        chosen.count = 2;
        line.selectedOrderTags = {chosen};
        line.quantity = 3;
        ProductModel last = product();
        last.id = 9;
        last.quantity = 2;
        basket.addItemToBasket(first);
        basket.addItemToBasket(line);
        basket.addItemToBasket(last);

        // In edit mode the dialog starts from the line's quantity, portion and tags instead of 1,
        // the first portion and no tags.
        ProductDetailDialogModel* model = open(basket.basket().at(1), true);
        QCOMPARE(model->addText(), QStringLiteral("Update"));
        QCOMPARE(model->quantityText(), QStringLiteral("3  Quantity"));
        QVERIFY(model->portion(1).value("ticked").toBool());
        QVERIFY(model->tag(0, 0).value("ticked").toBool());
        QCOMPARE(model->tag(0, 0).value("count").toInt(), 2);

        // Saving without a change must still give three lines: the edited one is replaced, not
        // added a second time.
        waitForTask(model->addToBasket());
        QCOMPARE(basket.count(), 3);
        QVERIFY(basket.basket().at(1).compare(line));
        QCOMPARE(basket.basket().at(1).quantity, 3);
        QCOMPARE(basket.basket().at(0).id, 7);
        QCOMPARE(basket.basket().at(2).id, 9);

        // A second edit: one more unit replaces the line, still in its place.
        model = open(basket.basket().at(1), true);
        // The quantity goes from 3 to 4 and the tag's count from 2 to 3, which its default maximum
        // of 5 allows. Both start from what the first edit stored.
        model->increaseQuantity();
        model->tagPlus(0, 0);
        waitForTask(model->addToBasket());
        QCOMPARE(basket.basket().at(1).quantity, 4);
        QCOMPARE(basket.basket().at(1).selectedOrderTags.constFirst().count, 3);
    }

    void cancelOrATapOutsideLeavesTheBasketAlone_data() {
        QTest::addColumn<bool>("outside");
        QTest::newRow("cancel") << false;
        QTest::newRow("tap outside") << true;
    }
    void cancelOrATapOutsideLeavesTheBasketAlone() {
        QFETCH(bool, outside);
        ProductDetailDialogModel* model = open(product({group(10, 0, 0)}));
        // A QPointer turns null when its object is destroyed, so the test can watch the selection
        // state end without touching freed memory.
        QPointer<ProductDetailProvider> state(&model->provider());
        model->setTagTicked(0, 0, true);
        model->increaseQuantity();
        if (outside)
            nav().top()->dismiss();
        else
            model->cancel();
        QCOMPARE(nav().depth(), 1);
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        // Polled, since the destruction may wait for a later turn of the event loop.
        QTRY_VERIFY(!state);  // the selection state goes with the dialog
    }

    void aFailingBasketKeepsTheDialogOpen() {
        // The failing service goes in before the dialog opens, so the add below is certain to meet
        // it.
        GVariables::install<BasketService>(std::make_unique<FailingBasketService>());
        ProductDetailDialogModel* model = open(product());
        waitForTask(model->addToBasket());
        QCOMPARE(topSource(), QStringLiteral("ProductDetailDialog.qml"));
        // The base page and the product dialog remain: no confirmation was put on top, and the
        // customer's choices are not thrown away.
        QCOMPARE(nav().depth(), 2);
    }

    void theSectionTitles_data() {
        QTest::addColumn<std::optional<qint64>>("min");
        QTest::addColumn<std::optional<qint64>>("max");
        QTest::addColumn<QString>("minMax");
        QTest::addColumn<bool>("bold");
        // Each value must have exactly the type of its column, so plain numbers are wrapped in an
        // optional before they are streamed into a row.
        const auto n = [](qint64 v) { return std::optional<qint64>(v); };
        QTest::newRow("required radio") << n(1) << n(1) << "(min:1 max:1)" << true;
        QTest::newRow("min and max") << n(1) << n(3) << "(min:1 max:3)" << true;
        // A limit of 0 reads like a missing one and is left out of the text. In these rows the
        // groups with a minimum above 0 are the bold ones.
        QTest::newRow("optional") << n(0) << n(0) << "" << false;
        QTest::newRow("max only") << n(0) << n(2) << "(max:2)" << false;
        QTest::newRow("missing limits") << std::optional<qint64>() << std::optional<qint64>() << "" << false;
    }
    void theSectionTitles() {
        QFETCH(std::optional<qint64>, min);
        QFETCH(std::optional<qint64>, max);
        QFETCH(QString, minMax);
        QFETCH(bool, bold);
        ProductDetailDialogModel* model = open(product({group(10, min, max, 2, QStringLiteral("Sauces"))}));
        const QVariantMap s = model->section(0);
        QCOMPARE(s.value("title").toString(), QStringLiteral("Sauces"));
        QCOMPARE(s.value("minMax").toString(), minMax);
        QCOMPARE(s.value("bold").toBool(), bold);
    }

    void aGroupWithoutDisplayNameShowsItsPointOfSaleName() {
        // The null name has to be passed explicitly, as the helper's default would give the group
        // the display name "Group".
        TagGroup g = group(10, 0, 0, 1, std::nullopt);
        g.velmoName = QStringLiteral("SAUCES");
        ProductDetailDialogModel* model = open(product({g}));
        QCOMPARE(model->section(0).value("title").toString(), QStringLiteral("SAUCES"));
    }

    void collapsibleSectionsFollowTheAccountSetting_data() {
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<std::optional<qint64>>("setting");
        QTest::addColumn<bool>("collapsible");
        // Only an explicit 0 makes the sections collapsible; a null value, 1 or no settings at all
        // keep them open.
        QTest::newRow("no settings") << false << std::optional<qint64>() << false;
        QTest::newRow("0 collapses") << true << std::optional<qint64>(0) << true;
        QTest::newRow("1 keeps open") << true << std::optional<qint64>(1) << false;
        QTest::newRow("missing keeps open") << true << std::optional<qint64>() << false;
    }
    void collapsibleSectionsFollowTheAccountSetting() {
        QFETCH(bool, withSettings);
        QFETCH(std::optional<qint64>, setting);
        QFETCH(bool, collapsible);
        // The first row skips the call altogether, which differs from storing a settings model
        // with a null value.
        if (withSettings) setOrderTagGroupsSetting(setting);
        TagGroup shown = group(10, 0, 0);
        shown.showOpened = true;
        ProductDetailDialogModel* model = open(product({shown, group(20, 0, 0)}));
        QCOMPARE(model->section(0).value("collapsible").toBool(), collapsible);
        // The section marked showOpened starts open in both modes. The other one is open only when
        // sections cannot be collapsed.
        QVERIFY(model->section(0).value("open").toBool());
        QCOMPARE(model->section(1).value("open").toBool(), !collapsible);
    }

    void theArrowFollowsTheCustomersOpeningsNotTheInitialState() {
        setOrderTagGroupsSetting(0);
        TagGroup shown = group(10, 0, 0);
        shown.showOpened = true;
        ProductDetailDialogModel* model = open(product({shown, group(20, 0, 0)}));
        QVERIFY(model->section(0).value("open").toBool());
        // The section is open through showOpened, yet the arrow is not down: the arrow has its own
        // state, which changes only when setSectionOpen is called. Deriving it from "open" would
        // break this.
        QVERIFY(!model->section(0).value("arrowDown").toBool());
        model->setSectionOpen(0, false);
        QVERIFY(!model->section(0).value("open").toBool());
        QVERIFY(!model->section(0).value("arrowDown").toBool());
        model->setSectionOpen(0, true);
        // Closing and reopening gives the same open section as at the start, but now the arrow
        // points down because the customer opened it.
        QVERIFY(model->section(0).value("arrowDown").toBool());
        QVERIFY(!model->section(1).value("arrowDown").toBool());
    }

    void openingTheLastSectionScrollsTheBody_data() {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("offset");
        QTest::newRow("portrait") << false << 200.0;
        QTest::newRow("landscape: the screen height") << true << 1920.0;
    }
    void openingTheLastSectionScrollsTheBody() {
        QFETCH(bool, landscape);
        QFETCH(double, offset);
        SettingProvider& settings = GVariables::settingProvider();
        // Set before the orientation changes, so that the change is announced without a real
        // delay.
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(landscape ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        setOrderTagGroupsSetting(0);
        ProductDetailDialogModel* model = open(product({group(10, 0, 0), group(20, 0, 0)}));
        model->sectionScrollDelayMs = 0;
        ScrollController* scroll = model->provider().scrollController();
        // Two actions that must not scroll: opening a section that is not the last, and closing
        // the last one.
        model->setSectionOpen(0, true);
        model->setSectionOpen(1, false);
        // Gives a wrongly queued scroll the chance to run. Without this the count below would be 0
        // even if a request were waiting.
        QCoreApplication::processEvents();
        QCOMPARE(scroll->requests, 0);
        model->setSectionOpen(1, true);
        // The request comes through a timer, so it is polled. Exactly one is expected, with the
        // offset of the row.
        QTRY_COMPARE(scroll->requests, 1);
        QCOMPARE(scroll->lastOffset, offset);
    }

    void landscapeOpenSectionsUseTilesEvenForPictureGroups_data() {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<bool>("collapsible");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<double>("tileFactor");
        QTest::addColumn<bool>("showMinMax");
        QTest::newRow("portrait open") << false << false << true << 0.45 << true;
        QTest::newRow("portrait collapsible") << false << true << true << 0.45 << true;
        // Landscape with open sections is the one combination that drops the picture cards and
        // uses the smaller tile factor. The limits are hidden only in landscape with collapsible
        // sections.
        QTest::newRow("landscape open") << true << false << false << 0.315 << true;
        QTest::newRow("landscape collapsible") << true << true << true << 0.45 << false;
    }
    void landscapeOpenSectionsUseTilesEvenForPictureGroups() {
        QFETCH(bool, landscape);
        QFETCH(bool, collapsible);
        QFETCH(bool, cards);
        QFETCH(double, tileFactor);
        QFETCH(bool, showMinMax);
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(landscape ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        setOrderTagGroupsSetting(collapsible ? 0 : 1);
        // Limits of 1 and 2 give the section a text to show, so showMinMax is tested on a group
        // where it matters.
        TagGroup pictures = group(10, 1, 2);
        pictures.tagPictures = true;
        ProductDetailDialogModel* model = open(product({pictures}));
        const QVariantMap s = model->section(0);
        QCOMPARE(s.value("cards").toBool(), cards);
        QCOMPARE(s.value("tileFactor").toDouble(), tileFactor);
        QCOMPARE(s.value("showMinMax").toBool(), showMinMax);
    }

    void anOrientationChangeStartsTheSectionsAfresh() {
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(SettingProvider::Orientation::Portrait);
        setOrderTagGroupsSetting(0);
        ProductDetailDialogModel* model = open(product({group(10, 0, 0)}));
        // The tick and the opened section are set together to show that they live apart: the
        // orientation change clears the second and keeps the first.
        model->setTagTicked(0, 1, true);
        model->setSectionOpen(0, true);
        QVERIFY(model->section(0).value("arrowDown").toBool());
        settings.setOrientation(SettingProvider::Orientation::Landscape);
        // The change is announced through the event loop, so the reset is polled. Once the arrow
        // has gone back, the other values can be read directly.
        QTRY_VERIFY(!model->section(0).value("arrowDown").toBool());
        QVERIFY(model->landscape());
        QVERIFY(model->tag(0, 1).value("ticked").toBool());  // the choice is kept
    }

    void pictureCardPlusAndMinus_data() {
        QTest::addColumn<std::optional<qint64>>("groupMax");
        QTest::addColumn<std::optional<qint64>>("maxQuantity");
        QTest::addColumn<QString>("taps");
        QTest::addColumn<QString>("counts");
        const auto n = [](qint64 v) { return std::optional<qint64>(v); };
        // A plus at the tag's own maximum clears it, so four taps give 1, 2, 3 and then 0.
        QTest::newRow("max quantity 3, no group max") << n(0) << n(3) << "++++" << "1 2 3 0";
        // Here the group's maximum is reached before the tag's. The third plus is refused and the
        // count stays at 2; it does not fall to 0 as at the tag's own maximum.
        QTest::newRow("group max 2 stops the third") << n(2) << n(3) << "+++" << "1 2 2";
        QTest::newRow("minus at 1 removes") << n(0) << n(3) << "+-" << "1 0";
        QTest::newRow("minus at 0 does nothing") << n(0) << n(3) << "-+" << "0 1";
        // With no maximum quantity the second plus neither raises nor clears the tag, so it stays
        // at 1.
        QTest::newRow("without max quantity a chosen tag stays") << n(0) << std::optional<qint64>() << "++" << "1 1";
    }
    void pictureCardPlusAndMinus() {
        QFETCH(std::optional<qint64>, groupMax);
        QFETCH(std::optional<qint64>, maxQuantity);
        QFETCH(QString, taps);
        QFETCH(QString, counts);
        TagGroup g = group(10, 0, groupMax, 2);
        g.tagPictures = true;
        (*g.tags)[0].maxQuantity = maxQuantity;
        ProductDetailDialogModel* model = open(product({g}));
        QStringList seen;
        // The count is read after each tap and not just at the end, so a wrong step in the middle
        // cannot cancel out.
        for (QChar tap : taps) {
            if (tap == '+') model->tagPlus(0, 0);
            else model->tagMinus(0, 0);
            // Trimmed, so that spaces around the number do not matter to the comparison.
            seen << model->tag(0, 0).value("countText").toString().trimmed();
        }
        QCOMPARE(seen.join(' '), counts);
    }

    void aSingleTagHasOneAddOrRemoveButton() {
        // One tag with a maximum of 1 leaves nothing to count, so a single button takes the place
        // of the drop-down.
        TagGroup g = group(10, 0, 0, 1);
        (*g.tags)[0].maxQuantity = 1;
        ProductDetailDialogModel* model = open(product({g}));
        QVariantMap t = model->tag(0, 0);
        QVERIFY(t.value("singleButton").toBool());
        QVERIFY(!t.value("dropDown").toBool());
        QCOMPARE(t.value("buttonText").toString(), QStringLiteral("Add"));
        // The same call chooses and removes the tag: the first switches it on and the button
        // changes its text, the second switches it off.
        model->changeTagStatus(0, 0);
        t = model->tag(0, 0);
        QVERIFY(t.value("ticked").toBool());
        QCOMPARE(t.value("buttonText").toString(), QStringLiteral("remove"));
        model->changeTagStatus(0, 0);
        QVERIFY(!model->tag(0, 0).value("ticked").toBool());
    }

    void theCountDropDownFollowsTheChoiceInANewProduct() {
        TagGroup g = group(10, 0, 0, 2);
        (*g.tags)[0].maxQuantity = 4;
        ProductDetailDialogModel* model = open(product({g}));
        QVariantMap t = model->tag(0, 0);
        // The list runs from 1 to the tag's maximum quantity of 4, so an entry's index is its
        // count less one: a count of 3 is index 2.
        QCOMPARE(t.value("dropDownItems").toStringList(), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(t.value("dropDownIndex").toInt(), 0);  // shows 1 while not chosen
        model->chooseTagCount(0, 0, 3);
        t = model->tag(0, 0);
        QVERIFY(t.value("ticked").toBool());
        QCOMPARE(t.value("count").toInt(), 3);
        QCOMPARE(t.value("dropDownIndex").toInt(), 2);
        // Removing the tick must also take the drop-down back to 1, or it would go on showing the
        // 3 of a tag that is no longer chosen.
        model->setTagTicked(0, 0, false);
        QCOMPARE(model->tag(0, 0).value("dropDownIndex").toInt(), 0);
    }

    void aRefusedTickLeavesTheBoxEmpty() {
        ProductDetailDialogModel* model = open(product({group(10, 0, 2)}));
        // The group takes at most 2. The first two ticks fill it and the third is refused;
        // releasing the first makes room, and the same tick then succeeds.
        model->setTagTicked(0, 0, true);
        model->setTagTicked(0, 1, true);
        model->setTagTicked(0, 2, true);
        QVERIFY(!model->tag(0, 2).value("ticked").toBool());
        model->setTagTicked(0, 0, false);
        model->setTagTicked(0, 2, true);
        QVERIFY(model->tag(0, 2).value("ticked").toBool());
    }

    void namesAndPrices_data() {
        QTest::addColumn<std::optional<QString>>("displayName");
        QTest::addColumn<std::optional<QString>>("velmoName");
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<QString>("tileName");
        QTest::addColumn<QString>("cardName");
        QTest::addColumn<QString>("priceText");
        // A typed empty value, because a bare nullopt would not match the type of the columns.
        const std::optional<QString> none;
        QTest::newRow("names and a price") << std::optional<QString>("Cheese") << std::optional<QString>("CHEESE")
                                           << std::optional<double>(2.5) << "Cheese" << "Cheese" << "+ 2.50";
        // A price of 0 gives an empty text, the same as no price, so free tags do not show "+
        // 0.00".
        QTest::newRow("point-of-sale name") << none << std::optional<QString>("CHEESE") << std::optional<double>(0.0)
                                            << "CHEESE" << "CHEESE" << "";
        QTest::newRow("no names, no price") << none << none << std::optional<double>() << "Unkown" << "Unknown" << "";
    }
    void namesAndPrices() {
        QFETCH(std::optional<QString>, displayName);
        QFETCH(std::optional<QString>, velmoName);
        QFETCH(std::optional<double>, price);
        QFETCH(QString, tileName);
        QFETCH(QString, cardName);
        QFETCH(QString, priceText);
        TagGroup g = group(10, 0, 0, 1);
        // A reference into the group's own list, so the three assignments change g. They must come
        // before product is called, which receives a copy of it.
        Tags& t = (*g.tags)[0];
        t.displayName = displayName;
        t.velmoName = velmoName;
        t.price = price;
        ProductDetailDialogModel* model = open(product({g}));
        QCOMPARE(model->tag(0, 0).value("tileName").toString(), tileName);
        QCOMPARE(model->tag(0, 0).value("cardName").toString(), cardName);
        QCOMPARE(model->tag(0, 0).value("priceText").toString(), priceText);
    }

    void portionPricesAndTheCurrency() {
        SettingsModel settings;
        settings.generalSettings.currency = QStringLiteral("EUR");
        // Position 0 puts the currency behind the amount, as in "+ 2.50 EUR".
        settings.generalSettings.currencyPosition = 0;
        GVariables::settingProvider().setSettingsModel(settings);
        ProductDetailDialogModel* model =
            open(product({}, {portion(11, 0.0, QStringLiteral("Small")), portion(12, 2.5, QStringLiteral("Large"))}));
        // A portion that costs 0 shows no price, not even the currency. The total below is then
        // 0.00 plus the product's 1.00.
        QCOMPARE(model->portion(0).value("priceText").toString(), QString());
        QCOMPARE(model->portion(1).value("priceText").toString(), QStringLiteral("+ 2.50 EUR"));
        // The landscape price: the first portion plus the product's own price.
        QCOMPARE(model->priceText(), QStringLiteral("1.00 EUR"));
    }

    void theBodyShowsCleanedTextsAllergensAndThePlaceholder_data() {
        QTest::addColumn<QStringList>("allergens");
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("none") << QStringList{} << QStringList{};
        // Allergen ids come as text, and the pictures keep the order of the ids: 1 gives fish, 7
        // gives peanuts.
        QTest::newRow("fish and peanuts") << QStringList{"1", "7"}
                                          << QStringList{"qrc:/assets/images/allergens/fish.jpg", "qrc:/assets/images/allergens/peanuts.jpg"};
        // An id without a picture and one that is not a number are both skipped, and no broken
        // address is put in their place.
        QTest::newRow("unknown ids") << QStringList{"14", "x"} << QStringList{};
    }
    void theBodyShowsCleanedTextsAllergensAndThePlaceholder() {
        QFETCH(QStringList, allergens);
        QFETCH(QStringList, pictures);
        ProductModel p = product();
        p.allergens = allergens;
        ProductDetailDialogModel* model = open(p);
        QStringList urls;
        for (const QVariant& url : model->allergenUrls()) urls << url.toUrl().toString();
        QCOMPARE(urls, pictures);
        QCOMPARE(model->name(), QStringLiteral("Burger"));
        // The fixture's text is <b>Juicy</b> |#|beef|#|#{}: each |#| becomes a quotation mark, the
        // closing #{} disappears, and the markup is kept.
        QCOMPARE(model->description(), QStringLiteral("<b>Juicy</b> \"beef\""));
        // The fixture's saved path is empty, which leads to the placeholder just as a missing file
        // does.
        QCOMPARE(model->pictureUrl(), QUrl(QStringLiteral("qrc:/assets/images/place_holder.png")));
    }

    void aPictureThatCannotBeShownGivesThePlaceholder() {
        ProductModel p = product();
        p.savedPath = QStringLiteral(KIOSK_TEST_FIXTURES "/qml/missing.jpg");
        QCOMPARE(open(p)->pictureUrl(), QUrl(QStringLiteral("qrc:/assets/images/place_holder.png")));
        p.savedPath = QStringLiteral(KIOSK_TEST_FIXTURES "/../../../assets/images/logo.jpg");
        // The first dialog is still open underneath. The helper reads the top route, so this
        // address comes from the second dialog.
        const QUrl shown = open(p)->pictureUrl();
        QCOMPARE(shown.scheme(), QStringLiteral("image"));
        // The path part of the address begins with a slash, which is cut off before decoding. The
        // saved path must come back unchanged, with its ".." steps still in it.
        QCOMPARE(SavedPictures::pathOf(shown.path().mid(1)), *p.savedPath);
    }

    void sizesFollowThePlatform_data() {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("pictureFactor");
        QTest::addColumn<double>("buttonHeightShare");
        QTest::addColumn<double>("iconShare");
        // Only desktop landscape has the small picture factor. The two shares are fractions of the
        // screen height, so they differ between rows although the screen does not.
        QTest::newRow("desktop landscape") << false << true << 0.143 << 0.035 << 0.022;
        QTest::newRow("desktop portrait") << false << false << 0.27 << 0.019 << 0.015;
        QTest::newRow("tablet landscape") << true << true << 0.27 << 0.042 << 0.035;
        QTest::newRow("tablet portrait") << true << false << 0.27 << 0.022 << 0.012;
    }
    void sizesFollowThePlatform() {
        QFETCH(bool, tablet);
        QFETCH(bool, landscape);
        QFETCH(double, pictureFactor);
        QFETCH(double, buttonHeightShare);
        QFETCH(double, iconShare);
        // Profile and orientation are both in place before the dialog opens, so the model works
        // with the row's combination from the start.
        setPlatformProfile(tablet ? PlatformProfile::Tablet : PlatformProfile::Desktop);
        SettingProvider& settings = GVariables::settingProvider();
        settings.orientationNotifyDelayMs = 0;
        settings.setOrientation(landscape ? SettingProvider::Orientation::Landscape : SettingProvider::Orientation::Portrait);
        ProductDetailDialogModel* model = open(product());
        QCOMPARE(model->cardPictureFactor(), pictureFactor);
        // The screen stays 1080 by 1920 in the landscape rows too, so height always means 1920.
        // For desktop portrait the button is 1920 * 0.019 = 36.48 high.
        QCOMPARE(model->tagButtonHeight(), 1920 * buttonHeightShare);
        QCOMPARE(model->tagIconSize(), 1920 * iconShare);
        // The width depends on the platform alone: 1080 * 0.1 = 108 on a tablet and 1080 * 0.07 =
        // 75.6 on a desktop, in either orientation.
        QCOMPARE(model->tagButtonWidth(), 1080 * (tablet ? 0.1 : 0.07));
    }
};

KIOSK_TEST(DetailDialogModelTest)
#include "tst_detaildialogmodel.moc"
