/*
 * Exercises the selection state behind the product dialog directly, with no window: choosing and
 * counting tags, quantity, portion, basket lines and the check of group minimums and maximums.
 * Most tag cases are short scripts that run turns into provider calls, after which chosen and
 * groupCounts print the two places where a count can be seen, the selection and the product's own
 * group. A provider takes its product once, so each case or data row makes a new one and calls
 * setCurrentProduct before anything else. The global state, which includes the basket, is cleared
 * around each case.
 */
#include "ProductDetailFixtures.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "state/ProductDetailProvider.h"
#include "core/ScrollController.h"

#include <QSignalSpy>
#include <QTest>

using namespace ProductDetailFixtures;

namespace {

const qint64 G = 10;  // the group of tags A (11), B (12) and C (13)

// Id 12 gives 'A' + (12 - 10 - 1) = 'B'. The id must be set and belong to group G.
QString letter(const Tags& t) { return QString(QChar(char16_t(u'A' + (*t.id - G - 1)))); }

// "A2 B1": the chosen records in order with their counts.
QString chosen(const ProductDetailProvider& state) {
    QStringList parts;
    // Records appear in the order they were chosen, not in group order, and a missing count prints
    // as 0.
    for (const Tags& t : state.selectedTags()) parts << letter(t) + QString::number(t.count.value_or(0));
    return parts.join(QLatin1Char(' '));
}

// The counts held by the group's own records: "A0 B1 C0".
QString groupCounts(const ProductDetailProvider& state) {
    QStringList parts;
    // Reads the first group only, and needs both that group and its tag list to be present.
    for (const Tags& t : *state.currentProduct()->orderTags.constFirst().tagGroup->tags)
        parts << letter(t) + QString::number(t.count.value_or(0));
    return parts.join(QLatin1Char(' '));
}

// Runs a script of steps on the group's tags: "+A" choose, "-A" unchoose, "^A" count up,
// "vA" count down, "=A5" set the count.
void run(ProductDetailProvider& state, const QString& script) {
    const TagGroup& g = *state.currentProduct()->orderTags.constFirst().tagGroup;
    // Skipping empty parts lets an empty script mean that nothing is chosen.
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int index = step.at(1).unicode() - 'A';
        // Fetched anew for each step, so a step starts from the record as the step before left it.
        const Tags t = g.tags->at(index);
        switch (step.at(0).unicode()) {
        case '+': state.editTagList(true, t, g); break;
        case '-': state.editTagList(false, t, g); break;
        case '^': state.increaseTagCount(t, g); break;
        // Counting down and setting a count pass only the tag's id, while the other steps also
        // hand over the group with its maximum.
        case 'v': state.decreaseTagCount(t.id); break;
        case '=': state.newTagCount(t.id, step.mid(2).toLongLong()); break;
        // Leaves only this helper: the failure is recorded, but the calling test goes on to its
        // comparisons.
        default: QFAIL(qPrintable(step));
        }
    }
}

}  // namespace

// The order tag rules of the product-detail selection state, without a window.
class SelectionRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { GVariables::clear(); }
    void cleanup() { GVariables::clear(); }

    void choosingWithinTheGroupsMaximum_data() {
        QTest::addColumn<std::optional<qint64>>("max");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("groupRecords");
        const std::optional<qint64> none;
        // With a maximum of 1 a second tag is exchanged rather than refused: after +B the record
        // of A is back at 0 and B stands at 1.
        QTest::newRow("radio: B replaces A") << std::optional<qint64>(1) << "+A +B" << "B1" << "A0 B1 C0";
        QTest::newRow("radio: A again stays chosen once") << std::optional<qint64>(1) << "+A +A" << "A1" << "A1 B0 C0";
        QTest::newRow("radio: counting B up exchanges A") << std::optional<qint64>(1) << "+A ^B" << "B1" << "A0 B1 C0";
        QTest::newRow("max 2 refuses a third tag") << std::optional<qint64>(2) << "+A +B +C" << "A1 B1" << "A1 B1 C0";
        // The maximum limits the sum of the counts, not the number of tags: A at 2 already fills a
        // maximum of 2, so B is refused.
        QTest::newRow("max 2 full through one tag of 2") << std::optional<qint64>(2) << "+A ^A +B" << "A2" << "A2 B0 C0";
        QTest::newRow("max 3 at 3 does not count up") << std::optional<qint64>(3) << "+A ^A ^A ^A" << "A3" << "A3 B0 C0";
        // A maximum of 0 means no limit. The second +A neither raises the count nor adds a second
        // record.
        QTest::newRow("max 0 takes any number") << std::optional<qint64>(0) << "+A +B +C +A" << "A1 B1 C1" << "A1 B1 C1";
        QTest::newRow("no max takes any number") << none << "+C +A ^A ^A" << "C1 A3" << "A3 B0 C1";
        // A stood at 2 before it was unchosen; its record in the group must return to 0 as well,
        // or the old count would still show there.
        QTest::newRow("unchoosing resets and removes") << std::optional<qint64>(0) << "+A ^A -A" << "" << "A0 B0 C0";
        QTest::newRow("unchoosing what is not chosen") << std::optional<qint64>(0) << "+B -A" << "B1" << "A0 B1 C0";
        QTest::newRow("down at 1 removes") << std::optional<qint64>(0) << "+A vA" << "" << "A0 B0 C0";
        QTest::newRow("down at 3 leaves 2") << std::optional<qint64>(0) << "+A ^A ^A vA" << "A2" << "A2 B0 C0";
        QTest::newRow("down of a tag not chosen") << std::optional<qint64>(0) << "+A vB" << "A1" << "A1 B0 C0";
        // Setting a count does not look at the maximum, so 5 stands against a limit of 2. The
        // validation cases use this to get past a maximum.
        QTest::newRow("a set count is unchecked") << std::optional<qint64>(2) << "+A =A5" << "A5" << "A5 B0 C0";
        // Counting up does not choose a tag by itself here, unlike the radio case above, where ^B
        // takes the place of the chosen A.
        QTest::newRow("counting up a tag not chosen") << std::optional<qint64>(2) << "^A" << "" << "A0 B0 C0";
    }
    void choosingWithinTheGroupsMaximum() {
        QFETCH(std::optional<qint64>, max);
        QFETCH(QString, script);
        QFETCH(QString, selection);
        QFETCH(QString, groupRecords);
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, 0, max)}));
        run(state, script);
        QCOMPARE(chosen(state), selection);
        // The chosen records are the group's own: their counts are the same.
        QCOMPARE(groupCounts(state), groupRecords);
    }

    void whatNotifies() {
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, 0, 0)}));
        // Created after the product is set, so that only the calls below are counted.
        QSignalSpy spy(&state, &ProductDetailProvider::changed);
        const TagGroup g = *state.currentProduct()->orderTags.constFirst().tagGroup;
        state.editTagList(true, g.tags->at(0), g);
        QCOMPARE(spy.count(), 1);  // through the count-up
        state.editTagList(false, g.tags->at(0), g);
        QCOMPARE(spy.count(), 1);  // unchoosing is silent
        // Without an id both calls return silently, unlike the unknown id 999 further down, where
        // each of the two calls notifies.
        state.decreaseTagCount(std::nullopt);
        state.newTagCount(std::nullopt, 3);
        QCOMPARE(spy.count(), 1);
        state.decreaseTagCount(999);
        state.newTagCount(999, 3);
        QCOMPARE(spy.count(), 3);  // an unknown id still notifies
        state.setIsAdding();
        QCOMPARE(spy.count(), 4);
    }

    void theQuantity() {
        ProductDetailProvider state;
        state.setCurrentProduct(product());
        // The quantity stays 0 until initQuantity, even with a product set.
        QCOMPARE(state.quantity(), 0);
        state.initQuantity();
        QCOMPARE(state.quantity(), 1);
        QSignalSpy spy(&state, &ProductDetailProvider::changed);
        // One is the lower bound, so counting down from it leaves the quantity as it is.
        state.decreaseCount();
        QCOMPARE(state.quantity(), 1);
        QCOMPARE(spy.count(), 0);  // no change, no notification
        for (int i = 0; i < 3; ++i) state.increaseCount();
        QCOMPARE(state.quantity(), 4);
        state.decreaseCount();
        QCOMPARE(state.quantity(), 3);
        // Three steps up and one down, each with its own notification.
        QCOMPARE(spy.count(), 4);
        for (int i = 0; i < 200; ++i) state.increaseCount();
        QCOMPARE(state.quantity(), 203);  // no upper limit
    }

    void theProductIsCopiedOnceWithItsPortion_data() {
        QTest::addColumn<std::optional<qint64>>("currentPortionId");
        QTest::addColumn<qint64>("portion");
        QTest::newRow("a menu product takes the first") << std::optional<qint64>() << qint64(11);
        QTest::newRow("a line keeps its portion") << std::optional<qint64>(12) << qint64(12);
        QTest::newRow("an unknown portion gives the first") << std::optional<qint64>(99) << qint64(11);
    }
    void theProductIsCopiedOnceWithItsPortion() {
        QFETCH(std::optional<qint64>, currentPortionId);
        QFETCH(qint64, portion);
        // The group requires one tag, yet the selection is expected to be empty: a required choice
        // is not made for the customer.
        ProductModel p = product({group(G, 1, 1)});
        p.currentPortionId = currentPortionId;
        ProductDetailProvider state;
        state.setCurrentProduct(p);
        QCOMPARE(state.currentPortion()->id, portion);
        QVERIFY(state.selectedTags().isEmpty());

        ProductModel other = product();
        // A different id and no group, so a product replaced by mistake would show in both checks
        // below.
        other.id = 2;
        state.setCurrentProduct(other);  // every later call does nothing
        QCOMPARE(state.currentProduct()->id, 1);
        QCOMPARE(state.currentProduct()->orderTags.size(), 1);
    }

    void aPortionIsSetOnlyWhenItDiffers() {
        ProductDetailProvider state;
        state.setCurrentProduct(product());
        PortionModel large = state.currentProduct()->portions.at(1);
        state.setCurrentPortion(large);
        QCOMPARE(state.currentPortion()->id, 12);
        PortionModel renamed = large;
        // Same id with another name, so the name tells whether the portion was replaced.
        renamed.displayName = QStringLiteral("other");
        state.setCurrentPortion(renamed);  // the same id: kept as it was
        QCOMPARE(state.currentPortion()->displayName, QStringLiteral("Large"));
    }

    void editingABasketLineStartsFromTheLine() {
        ProductModel line = product({group(G, 0, 0)});
        line.currentPortionId = 12;
        // A copy of B, so its count of 2 belongs to the line's selection while the group's own
        // record stays at 0.
        Tags lineTag = line.orderTags.constFirst().tagGroup->tags->at(1);
        lineTag.count = 2;
        line.selectedOrderTags = {lineTag};
        line.quantity = 3;
        ProductModel other = product();
        other.id = 7;
        other.quantity = 1;
        BasketProvider& basket = GVariables::basketProvider();
        // Goes in first with quantity 1, so the 3 expected below can only come from finding the
        // equal line, not from taking the first one.
        basket.addItemToBasket(other);
        basket.addItemToBasket(line);
        const QList<ProductModel> before = basket.basket();

        ProductDetailProvider state;
        // The provider gets a copy, so that edits in the dialog cannot reach the line in the
        // basket.
        state.setCurrentProduct(line.copy());
        QCOMPARE(state.getProductQuantityInProdProv(), 3);
        QCOMPARE(state.currentPortion()->id, 12);
        QCOMPARE(chosen(state), QStringLiteral("B2"));
        QCOMPARE(state.getTagCount(G + 2), 2);
        // The chosen records came with the line: the group records are not them.
        QCOMPARE(groupCounts(state), QStringLiteral("A0 B0 C0"));
        run(state, QStringLiteral("^B +C"));
        QCOMPARE(chosen(state), QStringLiteral("B3 C1"));
        QCOMPARE(basket.basket(), before);  // untouched until the dialog's update
    }

    void theQuantityOfANewProductIsOneWhenNoLineIsEqual() {
        ProductDetailProvider state;
        // The basket is empty after init, so there is no equal line to take a quantity from.
        state.setCurrentProduct(product());
        QCOMPARE(state.getProductQuantityInProdProv(), 1);
    }

    void lookups() {
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, 0, 0)}));
        run(state, QStringLiteral("+B ^B"));
        const TagGroup& g = *state.currentProduct()->orderTags.constFirst().tagGroup;
        QCOMPARE(state.getTagCount(G + 2), 2);
        QCOMPARE(state.getTagCount(G + 1), 0);
        QVERIFY(state.containsTag(g.tags->at(1)));
        QVERIFY(!state.containsTag(g.tags->at(0)));
        // Static, so it reads the count from the list it is given instead of the selection. Both
        // agree here because a tag chosen from the group shares its count with the group's record.
        QCOMPARE(ProductDetailProvider::getTagCountNew(G + 2, *g.tags), 2);
        QCOMPARE(ProductDetailProvider::getTagCountNew(999, *g.tags), 0);
    }

    void dropDownItems_data() {
        QTest::addColumn<std::optional<qint64>>("maxQuantity");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("four") << std::optional<qint64>(4) << QStringList{"1", "2", "3", "4"};
        QTest::newRow("one") << std::optional<qint64>(1) << QStringList{"1"};
        QTest::newRow("zero") << std::optional<qint64>(0) << QStringList{};
        QTest::newRow("missing") << std::optional<qint64>() << QStringList{};
    }
    void dropDownItems() {
        QFETCH(std::optional<qint64>, maxQuantity);
        QFETCH(QStringList, labels);
        // The first tag's maximum of 2 is there to be ignored: the entries must follow the tag
        // passed in, the second one.
        const QList<Tags> list{tag(1, G, 2), tag(2, G, maxQuantity)};
        QStringList shown;
        // Values run from 1 without gaps, so a maximum of 4 gives 1 to 4, and 0 or a missing
        // maximum gives no entries.
        qint64 expected = 1;
        for (const ProductDetailProvider::DropdownItem& item : ProductDetailProvider::generateDropdownItems(list.at(1), list)) {
            QCOMPARE(item.value, expected++);
            shown << item.label;
        }
        QCOMPARE(shown, labels);
    }

    void validation_data() {
        QTest::addColumn<std::optional<qint64>>("min");
        QTest::addColumn<std::optional<qint64>>("max");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("minimums");
        QTest::addColumn<QString>("maximums");
        // Test data must have exactly the type of its column, so plain numbers are wrapped into
        // optionals.
        const auto n = [](qint64 v) { return std::optional<qint64>(v); };
        // The count is 4 against a maximum of 1. The text holds the group's name and the limit it
        // broke, not the count reached.
        QTest::newRow("min 0 still has its maximum") << n(0) << n(1) << true << "+A =A4" << "" << "Group:1";
        QTest::newRow("missing min still has its maximum") << std::optional<qint64>() << n(2) << true << "+A +B =B2" << "" << "Group:2";
        QTest::newRow("min 0 within its maximum") << n(0) << n(2) << true << "+A =A2" << "" << "";
        QTest::newRow("min 0 max 0 takes any number") << n(0) << n(0) << true << "+A +B =B7" << "" << "";
        // One tag counted twice meets a minimum of 2, so the minimum too is compared with the sum
        // of the counts.
        QTest::newRow("min 2 met by one tag of 2") << n(2) << n(0) << true << "+A ^A" << "" << "";
        QTest::newRow("min 2 with one of 1") << n(2) << n(3) << true << "+A" << "Group:2" << "";
        QTest::newRow("min 1 max 0 takes any number") << n(1) << n(0) << true << "+A +B +C =C9" << "" << "";
        // A at 1 and B at 2 add up to 3, over the maximum of 2, though neither tag exceeds it
        // alone.
        QTest::newRow("min 1 max 2 at 3") << n(1) << n(2) << true << "+A +B =B2" << "" << "Group:2";
        QTest::newRow("min 1 nothing chosen") << n(1) << n(1) << true << "" << "Group:1" << "";
        // A group without a name is reported under three asterisks.
        QTest::newRow("no name") << n(1) << n(1) << false << "" << "***:1" << "";
    }
    void validation() {
        QFETCH(std::optional<qint64>, min);
        QFETCH(std::optional<qint64>, max);
        QFETCH(bool, named);
        QFETCH(QString, script);
        QFETCH(QString, minimums);
        QFETCH(QString, maximums);
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, min, max, 3, named ? std::optional<QString>(QStringLiteral("Group")) : std::nullopt)}));
        run(state, script);
        state.validateTagGroupList(state.currentProduct()->orderTags);
        QStringList mins, maxs;
        for (const MinRequirementForOrderTag& r : state.minRequirements()) mins << r.groupName + ':' + QString::number(r.minValue);
        for (const MaxRequirementForOrderTag& r : state.maxRequirements()) maxs << r.groupName + ':' + QString::number(r.maxValue);
        QCOMPARE(mins.join(' '), minimums);
        QCOMPARE(maxs.join(' '), maximums);
    }

    void validationFillsBothListsInOnePassAndEmptiesOnlyTheMinimums() {
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, 1, 1, 2, QStringLiteral("Sauce")), group(20, 1, 1, 2, QStringLiteral("Drink")),
                                         group(30, 1, 2, 2, QStringLiteral("Side"))}));
        const TagGroup drink = *state.currentProduct()->orderTags.at(1).tagGroup;
        state.editTagList(true, drink.tags->at(0), drink);
        // Drink goes to 3 against its maximum of 1, while Sauce and Side stay at 0 against their
        // minimum of 1; one pass therefore has entries for both lists.
        state.newTagCount(drink.tags->at(0).id, 3);
        state.validateTagGroupList(state.currentProduct()->orderTags);
        QCOMPARE(state.minRequirements(), (QList<MinRequirementForOrderTag>{{"Sauce", 1}, {"Side", 1}}));
        QCOMPARE(state.maxRequirements(), (QList<MaxRequirementForOrderTag>{{"Drink", 1}}));
        // The second pass builds the minimums anew, again 2, but appends to the maximums, which
        // grow from 1 to 2. A caller that validates repeatedly has to reset the maximums in
        // between.
        state.validateTagGroupList(state.currentProduct()->orderTags);
        QCOMPARE(state.minRequirements().size(), 2);
        QCOMPARE(state.maxRequirements().size(), 2);  // the caller empties it
        state.resetMinValueRequirementOrderTag();
        state.resetMaxValueRequirementOrderTag();
        QVERIFY(state.minRequirements().isEmpty() && state.maxRequirements().isEmpty());
    }

    void aGroupWithoutTagListCountsEveryChosenTag() {
        TagGroup open = group(20, 2, 0, 0);
        // Makes the list missing rather than empty. With no tags of its own to compare, the group
        // counts A and B from the other group, and those two meet its minimum of 2.
        open.tags.reset();
        ProductDetailProvider state;
        state.setCurrentProduct(product({group(G, 0, 0), open}));
        run(state, QStringLiteral("+A +B"));
        state.validateTagGroupList(state.currentProduct()->orderTags);
        QVERIFY(state.minRequirements().isEmpty());
    }

    void animateToAsksTheScrollingBody() {
        ProductDetailProvider state;
        QSignalSpy spy(state.scrollController(), &ScrollController::animateRequested);
        state.animateTo(200);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.constFirst().at(0).toDouble(), 200.0);
        // The caller passes only the position; the second argument, 1000, is supplied by the
        // provider.
        QCOMPARE(spy.constFirst().at(1).toInt(), 1000);
    }
};

KIOSK_TEST(SelectionRulesTest)
#include "tst_selectionrules.moc"
