/*
 * Checks how the basket matches, merges, prices and removes lines, first on BasketProvider objects
 * local to a test, then through BasketService on the shared instances of a TestWorld. Lines are
 * built with product() and tag() and mostly read back as a list of quantities. A line is found by
 * its product, portion and tag choices; its quantity takes no part, which is why 3 and 2 of the
 * same choice become one line of 5. Spies on the changed signal show which calls tell the
 * listeners.
 */
#include "RecordingDialogService.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "util/WaitForTask.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/SettingProvider.h"

#include <QSignalSpy>
#include <QTest>

namespace {

Tags tag(qint64 id, std::optional<double> price, std::optional<qint64> count) {
    Tags t;
    t.id = id;
    t.price = price;
    t.count = count;
    return t;
}

// An argument given as nullopt stays unset, which is not the same as zero. An unset quantity adds
// nothing to the total, yet counts as one unit when the line is merged, lowered or asked for its
// quantity.
ProductModel product(qint64 id, std::optional<qint64> portion, std::optional<double> price, std::optional<qint64> quantity,
                     QList<Tags> tags = {}) {
    ProductModel p;
    p.id = id;
    p.currentPortionId = portion;
    p.price = price;
    p.quantity = quantity;
    p.selectedOrderTags = std::move(tags);
    return p;
}

// An unset quantity is listed as -1, a number no test uses as a real quantity, so it can't be
// mistaken for 0 or 1.
QList<qint64> quantities(const BasketProvider& basket) {
    QList<qint64> list;
    for (const ProductModel& line : basket.basket()) list.append(line.quantity.value_or(-1));
    return list;
}

}  // namespace

class BasketTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A line costs its quantity times the sum of its price and each tag's price times count. The
    // tax is a tenth of the total.
    void totals_data() {
        QTest::addColumn<QList<ProductModel>>("lines");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("tax");
        QTest::newRow("empty") << QList<ProductModel>{} << 0.0 << 0.0;
        // (4.5 + 0.5 x 2) x 3 = 16.5, so tags are multiplied by the line's quantity as well.
        QTest::newRow("price 4.5, tag 0.5 x 2, quantity 3")
            << QList<ProductModel>{product(1, 1, 4.5, 3, {tag(9, 0.5, 2)})} << 16.5 << 1.65;
        QTest::newRow("no quantity counts 0") << QList<ProductModel>{product(1, 1, 4.5, std::nullopt)} << 0.0 << 0.0;
        // An unset price counts as 0 and the tags are still charged: (1.25 x 2 + 0.5 x 1) x 2 =
        // 6.0.
        QTest::newRow("no price, tags only")
            << QList<ProductModel>{product(1, 1, std::nullopt, 2, {tag(9, 1.25, 2), tag(8, 0.5, 1)})} << 6.0 << 0.6;
        // A tag that lacks either its price or its count adds nothing, so only the 3.0 of the
        // product remains.
        QTest::newRow("tag without count or price")
            << QList<ProductModel>{product(1, 1, 3.0, 1, {tag(9, 2.0, std::nullopt), tag(8, std::nullopt, 4)})} << 3.0 << 0.3;
        QTest::newRow("two lines") << QList<ProductModel>{product(1, 1, 2.0, 1), product(2, 1, 3.0, 2)} << 8.0 << 0.8;
    }
    void totals() {
        QFETCH(QList<ProductModel>, lines);
        QFETCH(double, total);
        QFETCH(double, tax);
        BasketProvider basket;
        for (const ProductModel& line : lines) basket.addItemToBasket(line);
        QCOMPARE(basket.getTotalPrice(), total);
        // QCOMPARE allows doubles a small relative difference, so a tax such as 1.65 need not be
        // exact to the last bit.
        QCOMPARE(basket.getTotalTax(), tax);
        QCOMPARE(basket.getGrandTotal(), total);
        QCOMPARE(basket.getGrandTotal(true), total);
        // Only false adds the tax, 16.5 + 1.65 = 18.15 in the second row; true, which gives the
        // same as no argument, leaves the total as it is.
        QCOMPARE(basket.getGrandTotal(false), total + tax);
    }

    void anEqualProductAddsItsOwnQuantity() {
        BasketProvider basket;
        QSignalSpy spy(&basket, &BasketProvider::changed);
        basket.addItemToBasket(product(1, 10, 5.0, 3, {tag(7, 1.0, 1), tag(8, 1.0, 2)}));
        // Same product, portion and tag choices (in another order): merged.
        basket.addItemToBasket(product(1, 10, 5.0, 2, {tag(8, 1.0, 2), tag(7, 1.0, 1)}));
        QCOMPARE(quantities(basket), QList<qint64>{5});
        // An unset quantity joins the line as one unit: 5 + 1 = 6.
        basket.addItemToBasket(product(1, 10, 5.0, std::nullopt, {tag(7, 1.0, 1), tag(8, 1.0, 2)}));
        QCOMPARE(quantities(basket), QList<qint64>{6});
        // One signal for each add, whether it made a line or merged into one.
        QCOMPARE(spy.count(), 3);
        // The kept line is the first one, with its own tag order.
        QCOMPARE(basket.basket().first().selectedOrderTags.first().id, 7);
    }

    // Each later line differs from the first in a single respect, and that is enough to keep it
    // apart, so six adds give six lines.
    void otherChoicesMakeNewLines() {
        BasketProvider basket;
        basket.addItemToBasket(product(1, 10, 5.0, 1, {tag(7, 1.0, 1)}));
        basket.addItemToBasket(product(1, 11, 5.0, 1, {tag(7, 1.0, 1)}));  // other portion
        basket.addItemToBasket(product(1, 10, 5.0, 1, {tag(8, 1.0, 1)}));  // other tag
        basket.addItemToBasket(product(1, 10, 5.0, 1, {tag(7, 1.0, 2)}));  // other tag count
        basket.addItemToBasket(product(1, 10, 5.0, 1));                    // no tags
        basket.addItemToBasket(product(2, 10, 5.0, 1, {tag(7, 1.0, 1)}));  // other product
        QCOMPARE(basket.count(), 6);
    }

    void thePlusButtonAddsOneUnit() {
        BasketProvider basket;
        basket.addItemToBasket(product(1, 10, 5.0, 3));
        QSignalSpy spy(&basket, &BasketProvider::changed);
        // Adds 1 and gives 4; adding the same line through addItemToBasket would add its own 3 and
        // give 6.
        basket.increaseItem(basket.basket().first());  // the line itself carries 3
        QCOMPARE(quantities(basket), QList<qint64>{4});
        basket.increaseItem(product(9, 10, 5.0, 1));  // not in the basket
        QCOMPARE(quantities(basket), QList<qint64>{4});
        // Just the first call is signalled; a product that isn't in the basket changes nothing and
        // tells nobody.
        QCOMPARE(spy.count(), 1);
    }

    void loweringAndDeleting() {
        BasketProvider basket;
        basket.addItemToBasket(product(1, 10, 5.0, 2));
        basket.addItemToBasket(product(2, 10, 5.0, std::nullopt));
        basket.addItemToBasket(product(3, 10, 5.0, 1));
        QSignalSpy spy(&basket, &BasketProvider::changed);

        basket.decreaseItem(product(1, 10, 5.0, 2));
        // Only the matching line goes down, from 2 to 1. The second line stays unset and so reads
        // -1.
        QCOMPARE(quantities(basket), (QList<qint64>{1, -1, 1}));
        QCOMPARE(spy.count(), 1);
        basket.decreaseItem(product(2, 10, 5.0, std::nullopt));  // unset counts as the last unit
        QCOMPARE(quantities(basket), (QList<qint64>{1, 1}));
        basket.decreaseItem(product(9, 10, 5.0, 1));  // no equal line: nothing, nobody told
        basket.deleteItem(product(9, 10, 5.0, 1));
        QCOMPARE(basket.count(), 2);
        // Cleared so that the next count covers the deletion alone.
        spy.clear();
        basket.deleteItem(product(1, 10, 5.0, 1));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(basket.basket().first().id, 3);
    }

    void updatingReplacesInPlace() {
        BasketProvider basket;
        basket.addItemToBasket(product(1, 10, 5.0, 1));
        basket.addItemToBasket(product(2, 10, 5.0, 1));
        basket.addItemToBasket(product(3, 10, 5.0, 1));
        QSignalSpy spy(&basket, &BasketProvider::changed);
        // The first argument finds the line and the second takes its place whole, with its own
        // portion, price and quantity. The line keeps its position, so the customer's list doesn't
        // jump.
        basket.updateProductOnBasket(product(2, 10, 5.0, 1), product(2, 11, 6.0, 4));
        QCOMPARE(basket.basket().at(1).currentPortionId, 11);
        QCOMPARE(quantities(basket), (QList<qint64>{1, 4, 1}));
        basket.updateProductOnBasket(product(9, 10, 5.0, 1), product(9, 10, 5.0, 1));  // none equal: told anyway
        QCOMPARE(basket.count(), 3);
        // Two signals, one of them from the call that found no line, unlike raising or deleting,
        // which stay silent then.
        QCOMPARE(spy.count(), 2);
    }

    // Two portions of one product lie in the basket with 1 and 3 units. A search by product id
    // alone would stop at the first line and call the larger one a last unit too.
    void theLastUnitIsJudgedOnTheTouchedLine() {
        BasketProvider basket;
        const ProductModel small = product(1, 10, 5.0, 1);
        const ProductModel large = product(1, 11, 7.0, 3);
        basket.addItemToBasket(small);
        basket.addItemToBasket(large);
        QVERIFY(basket.isLastQuantity(small));
        QVERIFY(!basket.isLastQuantity(large));  // the first line of that product has 1
        // A product that isn't in the basket counts as 1 and therefore as the last unit, although
        // the argument itself carries 4.
        QVERIFY(basket.isLastQuantity(product(5, 10, 1.0, 4)));
        QCOMPARE(basket.getProductQuantityInBasket(large), 3);
        QCOMPARE(basket.getProductQuantityInBasket(product(5, 10, 1.0, 4)), 1);
        basket.addItemToBasket(product(6, 10, 1.0, std::nullopt));
        // The answer comes from the basket's line, whose unset quantity reads as 1, and not from
        // the 2 in the argument.
        QCOMPARE(basket.getProductQuantityInBasket(product(6, 10, 1.0, 2)), 1);
        QVERIFY(basket.isLastQuantity(product(6, 10, 1.0, 2)));
    }

    // Raises and lowers lines through the service as the plus and minus buttons do. The recording
    // dialog service answers yes by default, so a delete question is followed by the deletion at
    // once.
    void theQuantityControl() {
        TestWorld world;
        QStringList events;
        GVariables::install<DialogService>(std::make_unique<RecordingDialogService>(&events));
        BasketProvider& basket = GVariables::basketProvider();
        BasketService& service = GVariables::basketService();
        SettingProvider& settings = GVariables::settingProvider();
        const ProductModel first = product(1, 10, 5.0, 1);
        const ProductModel second = product(1, 11, 7.0, 3);
        basket.addItemToBasket(first);
        basket.addItemToBasket(second);

        waitForTask(service.raiseLine(basket.basket().at(1)));
        QCOMPARE(quantities(basket), (QList<qint64>{1, 4}));
        // Changing a line also releases the hold on the idle countdown.
        QVERIFY(!settings.inAdOrHome());
        // From 4 to 3 there are units left, so nothing is asked and the event list stays empty.
        waitForTask(service.lowerLine(basket.basket().at(1), false));
        QCOMPARE(quantities(basket), (QList<qint64>{1, 3}));
        QVERIFY(events.isEmpty());

        // The line has one unit, so lowering it asks before deleting. The second argument reaches
        // the dialog as isLastLine, which is recorded as "yes".
        waitForTask(service.lowerLine(basket.basket().at(0), true));
        QCOMPARE(events, QStringList{"delete dialog: closes sheet yes"});
        QCOMPARE(quantities(basket), QList<qint64>{3});

        // A product without portions is a line without a chosen portion: it is lowered, and
        // its last unit deleted, like any other line.
        basket.addItemToBasket(product(4, std::nullopt, 1.0, 2));
        // Raised again by hand, so the check below shows that lowering a line releases the hold
        // too.
        settings.setInAdOrHome(true);
        waitForTask(service.lowerLine(basket.basket().at(1), false));
        QVERIFY(!settings.inAdOrHome());
        QCOMPARE(quantities(basket), (QList<qint64>{3, 1}));
        waitForTask(service.lowerLine(basket.basket().at(1), false));
        QCOMPARE(events.last(), QStringLiteral("delete dialog: closes sheet no"));
        QCOMPARE(quantities(basket), QList<qint64>{3});
        QVERIFY(!events.contains(QStringLiteral("something went wrong")));
    }

    void clearingTellsTheSettingsState() {
        TestWorld world;
        GVariables::basketProvider().addItemToBasket(product(1, 10, 5.0, 1));
        // Both spies are attached after the line was added, so each counts only what clearing
        // sends: one signal from the basket and one from the settings.
        QSignalSpy settings(&GVariables::settingProvider(), &SettingProvider::changed);
        QSignalSpy basket(&GVariables::basketProvider(), &BasketProvider::changed);
        waitForTask(GVariables::basketService().clearBasket());
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QCOMPARE(basket.count(), 1);
        QCOMPARE(settings.count(), 1);
    }

    // Runs add, update and delete in a chain where each step needs the one before: 2 + 2 merge
    // into 4, that line is replaced by portion 12, and the deletion has to name the new portion.
    // The log staying empty shows that no step reported anything.
    void theServiceWrapsEveryLineChange() {
        TestWorld world;
        RecordingLogService* log = &world.withLog().log();
        BasketService& service = GVariables::basketService();
        waitForTask(service.addProductToBasket(product(1, 10, 5.0, 2)));
        waitForTask(service.addProductToBasket(product(1, 10, 5.0, 2)));
        waitForTask(service.updateProductOnBasket(product(1, 10, 5.0, 4), product(1, 12, 6.0, 1)));
        QCOMPARE(GVariables::basketProvider().basket().first().currentPortionId, 12);
        waitForTask(service.deleteProductFromBasket(product(1, 12, 6.0, 1)));
        QCOMPARE(GVariables::basketProvider().count(), 0);
        QVERIFY(log->events.isEmpty());
    }
};

KIOSK_TEST(BasketTest)
#include "tst_basket.moc"
