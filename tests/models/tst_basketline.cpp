/*
 * Checks two things about basket lines: when two lines count as the same one, and what a line
 * costs. Rows of test data describe lines as short texts and plain numbers, which the test bodies
 * turn into ProductModel objects with Tags, using markers such as -1, NaN and "-" for values left
 * unset. Sameness is asked in both directions, and totals are compared as finished text with two
 * decimals.
 */
#include "TestMain.h"
#include "models/ProductModel.h"

#include <QTest>

namespace {

// "11:1,12:2" -> chosen tags with those ids and counts; "-" leaves an id out, "11" a count.
QList<Tags> chosen(const QString& spec) {
    // An empty spec gives an empty list, because SkipEmptyParts drops the one empty entry that
    // split() would otherwise return. An entry itself is split without that flag, so parts.at(0)
    // is there for any entry.
    QList<Tags> tags;
    for (const QString& entry : spec.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(u':');
        Tags tag;
        if (parts.at(0) != u"-") tag.id = parts.at(0).toLongLong();
        if (parts.size() > 1) tag.count = parts.at(1).toLongLong();
        tags.append(tag);
    }
    return tags;
}

// Spelling out the optional type on the right gives the conditional a type that std::nullopt can
// convert to.
std::optional<qint64> idOrNone(int value) { return value < 0 ? std::nullopt : std::optional<qint64>(value); }

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake and
// fills the rows that QFETCH reads by column name and type.
class BasketLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compareFindsTheSameBasketLine_data() {
        QTest::addColumn<int>("idA");
        QTest::addColumn<int>("portionA");
        QTest::addColumn<QString>("tagsA");
        QTest::addColumn<int>("idB");
        QTest::addColumn<int>("portionB");
        QTest::addColumn<QString>("tagsB");
        QTest::addColumn<bool>("same");
        // -1 stands for an absent id.
        QTest::newRow("no tags, same product and portion") << 1 << 10 << "" << 1 << 10 << "" << true;
        QTest::newRow("other product") << 1 << 10 << "" << 2 << 10 << "" << false;
        QTest::newRow("both without id") << -1 << 10 << "" << -1 << 10 << "" << true;
        QTest::newRow("one without id") << 1 << 10 << "" << -1 << 10 << "" << false;
        QTest::newRow("other portion") << 1 << 10 << "" << 1 << 11 << "" << false;
        QTest::newRow("both without portion") << 1 << -1 << "" << 1 << -1 << "" << true;
        QTest::newRow("one without portion") << 1 << 10 << "" << 1 << -1 << "" << false;
        QTest::newRow("same tags in the same order") << 1 << 10 << "11:1,12:2" << 1 << 10 << "11:1,12:2" << true;
        QTest::newRow("same tags in another order") << 1 << 10 << "11:1,12:2" << 1 << 10 << "12:2,11:1" << true;
        // Ids 11 and 12 and counts 1 and 2 occur on both sides, so the lines differ only when each
        // id is matched with its own count.
        QTest::newRow("counts swapped between tags") << 1 << 10 << "11:1,12:2" << 1 << 10 << "12:1,11:2" << false;
        QTest::newRow("other count") << 1 << 10 << "11:1" << 1 << 10 << "11:2" << false;
        QTest::newRow("other tag") << 1 << 10 << "11:1" << 1 << 10 << "13:1" << false;
        QTest::newRow("one more tag") << 1 << 10 << "11:1" << 1 << 10 << "11:1,12:1" << false;
        QTest::newRow("tags against none") << 1 << 10 << "11:1" << 1 << 10 << "" << false;
        QTest::newRow("absent count is 0") << 1 << 10 << "11" << 1 << 10 << "11:0" << true;
        QTest::newRow("tags without id, same counts") << 1 << 10 << "-:1" << 1 << 10 << "-:1" << true;
        QTest::newRow("tag without id against one with") << 1 << 10 << "-:1" << 1 << 10 << "11:1" << false;
        // Both sides add up to a count of 2 for tag 11, but two entries are not the same as one.
        QTest::newRow("same tag twice against once") << 1 << 10 << "11:1,11:1" << 1 << 10 << "11:2" << false;
    }
    void compareFindsTheSameBasketLine() {
        QFETCH(int, idA);
        QFETCH(int, portionA);
        QFETCH(QString, tagsA);
        QFETCH(int, idB);
        QFETCH(int, portionB);
        QFETCH(QString, tagsB);
        QFETCH(bool, same);
        ProductModel a;
        a.id = idOrNone(idA);
        a.currentPortionId = idOrNone(portionA);
        a.selectedOrderTags = chosen(tagsA);
        ProductModel b;
        b.id = idOrNone(idB);
        b.currentPortionId = idOrNone(portionB);
        b.selectedOrderTags = chosen(tagsB);
        // Asked both ways round, because a one-sided check could miss a tag that only the other
        // line has.
        QCOMPARE(a.compare(b), same);
        QCOMPARE(b.compare(a), same);
    }

    void compareIgnoresQuantityPriceAndTheRest() {
        ProductModel a;
        a.id = 1;
        a.currentPortionId = 10;
        a.quantity = 1;
        a.price = 4.0;
        a.displayName = QStringLiteral("A");
        ProductModel b = a;
        b.quantity = 7;
        b.price = 5.0;
        b.displayName = QStringLiteral("B");
        b.allergens = {QStringLiteral("3")};
        QVERIFY(a.compare(b));
    }

    void totalPriceIsTheLineTotal_data() {
        QTest::addColumn<double>("price");  // NaN: no price
        QTest::addColumn<QString>("tags");  // "price:count" entries, "-" for no price
        QTest::addColumn<int>("quantity");  // -1: no quantity
        QTest::addColumn<QString>("total");
        const double none = std::numeric_limits<double>::quiet_NaN();
        // (4.5 + 0.5 * 2) * 3 = 16.50; the tag without a price adds nothing.
        QTest::newRow("tags with and without price") << 4.5 << "0.5:2,-:1" << 3 << "16.50";
        QTest::newRow("no quantity") << 4.5 << "" << -1 << "0.00";
        QTest::newRow("no price, no tags") << none << "" << 2 << "0.00";
        QTest::newRow("no price, priced tag") << none << "1.25:2" << 1 << "2.50";
        // A missing count works as 0, so the tag's 1.0 is not added.
        QTest::newRow("tag without count") << 2.0 << "1.0" << 1 << "2.00";
        // 0.125 and 0.625 are exact in binary, so they are true ties; rounding to the even digit
        // would give 0.12 and 0.62.
        QTest::newRow("halfway goes up") << 0.125 << "" << 1 << "0.13";
        QTest::newRow("halfway goes up again") << 0.625 << "" << 1 << "0.63";
        QTest::newRow("just below halfway") << 1.005 << "" << 1 << "1.00";  // 1.00499999...
        QTest::newRow("sum not exact") << 0.1 << "0.2:1" << 1 << "0.30";
        QTest::newRow("carry into the units") << 9.999 << "" << 1 << "10.00";
        QTest::newRow("large") << 1234567.891 << "" << 10 << "12345678.91";
        // A tie goes to the larger number, not away from zero, which would give -0.13.
        QTest::newRow("negative halfway goes to the larger") << -0.125 << "" << 1 << "-0.12";
        QTest::newRow("zero quantity") << 3.0 << "" << 0 << "0.00";
    }
    void totalPriceIsTheLineTotal() {
        QFETCH(double, price);
        QFETCH(QString, tags);
        QFETCH(int, quantity);
        QFETCH(QString, total);
        ProductModel line;
        // NaN has to be found with isnan(), since it compares unequal even to itself.
        if (!std::isnan(price)) line.price = price;
        if (quantity >= 0) line.quantity = quantity;
        for (const QString& entry : tags.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u':');
            Tags tag;
            if (parts.at(0) != u"-") tag.price = parts.at(0).toDouble();
            if (parts.size() > 1) tag.count = parts.at(1).toLongLong();
            line.selectedOrderTags.append(tag);
        }
        QCOMPARE(line.totalPrice(), total);
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, as the last line does.
KIOSK_TEST(BasketLineTest)
#include "tst_basketline.moc"
