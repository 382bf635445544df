/*
 * Checks how the menu records are read from JSON and written back. The input comes in two forms:
 * the cloud form for fromJson, and the stored row form for fromDb or the fromDb option of
 * ProductModel. Two tables map a short name to a reader or a round-trip check, so a data row can
 * pick its record type by text. The tests cover defaults, refused kinds, key order and the points
 * where the two forms differ, such as allergens, portion prices and nested JSON kept as text.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"
#include "models/CategoryModel.h"
#include "models/OrderTagModel.h"
#include "models/PortionModel.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "models/Tags.h"

#include <QTest>

using namespace RecordTest;

namespace {

// One cloud product with a portion and an order-tag link whose group has a tag.
const QByteArray kCloudProduct = R"({"id":7,"velmoId":70,"sortOrder":1,"masterUserId":3,"categoryId":2,
  "velmoName":"Burger POS","displayName":"Burger","displayPicture":"p/b.png","createdAt":"2024-01-01",
  "updatedAt":"2024-01-02","desc":"<b>juicy</b>","vatDepartment":"A","isActive":true,"allergens":"1,3,12",
  "price":4.5,"taxRate":12.0,"savedPath":"/media/b.png",
  "portions":[{"displayName":"Small","velmoName":"S","id":1,"velmoId":10,"productId":7,"sortOrder":0,"price":4.5}],
  "orderTags":[{"tagGroupId":9,"id":5,"productId":7,"portionName":"Small",
    "TagGroup":{"velmoName":"Sauces","id":9,"min":0,"max":2,"showOpened":true,"tagPictures":false,
      "Tags":[{"id":11,"displayName":"Ketchup","price":"0.5","rate":{"x":1},"tagGroupId":9,"maxQuantity":3}]}}],
  "selectedOrderTags":[{"id":11,"price":0.5,"count":2}]})";

// Resolves the "reader" column of aWrongKindFails. The records read are dropped, as only the
// failure matters there, and a new record type needs an entry here before a row can name it.
const QHash<QString, Reader>& readers() {
    static const QHash<QString, Reader> table{
        {"product", [](const Json& j) { ProductModel::fromJson(j); }},
        {"product fromDb", [](const Json& j) { ProductModel::fromJson(j, {.fromDb = true}); }},
        {"portion", [](const Json& j) { PortionModel::fromJson(j); }},
        {"portion fromDb", [](const Json& j) { PortionModel::fromDb(j); }},
        {"order tag", [](const Json& j) { OrderTagModel::fromJson(j); }},
        {"order tag fromDb", [](const Json& j) { OrderTagModel::fromDb(j); }},
        {"tag group", [](const Json& j) { TagGroup::fromJson(j); }},
        {"tag", [](const Json& j) { Tags::fromJson(j); }},
        {"category", [](const Json& j) { CategoryModel::fromJson(j); }},
        {"category fromDb", [](const Json& j) { CategoryModel::fromDb(j); }},
    };
    return table;
}

// Reads the record, writes it and reads that back; true when both reads are equal.
const QHash<QString, std::function<bool(const Json&)>>& roundTrips() {
    // The product entry goes through copy() twice, unlike the others. toJson writes the creation
    // date as "createAt", which fromJson does not take up, so the first copy already has createdAt
    // "null". Comparing the first read with its copy would fail for a product that has a date.
    static const QHash<QString, std::function<bool(const Json&)>> table{
        {"product", [](const Json& j) { const auto x = ProductModel::fromJson(j).copy(); return x.copy() == x; }},
        {"portion", [](const Json& j) { const auto x = PortionModel::fromJson(j); return PortionModel::fromJson(x.toJson()) == x; }},
        {"order tag", [](const Json& j) { const auto x = OrderTagModel::fromJson(j); return OrderTagModel::fromJson(x.toJson()) == x; }},
        {"tag group", [](const Json& j) { const auto x = TagGroup::fromJson(j); return TagGroup::fromJson(x.toJson()) == x; }},
        {"tag", [](const Json& j) { const auto x = Tags::fromJson(j); return Tags::fromJson(x.toJson()) == x; }},
    };
    return table;
}

// Pastes the value in as raw JSON, so the caller brings the quotes: "1,3,12" with its quotes gives
// a text, 5 a number and [] a list.
QStringList allergensOf(const QByteArray& value, bool fromDb) {
    const Json input = json("{\"allergens\":" + value + "}");
    return ProductModel::fromJson(input, {.fromDb = fromDb}).allergens;
}

}  // namespace

// Qt Test runs a slot ending in _data first, then calls the slot without that ending once for each
// row. QFETCH finds a column by name and type, so the two must change together.
class MenuRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Missing keys end in three ways: some get a set default (name "-", price 0, empty path), the
    // dates get the four-letter text "null", and others stay unset. Testing createdAt for
    // emptiness would not reveal a missing date.
    void aProductWithoutKeysGetsItsDefaults() {
        const ProductModel product = ProductModel::fromJson(Json::object());
        QCOMPARE(product.displayName, std::optional<QString>(QStringLiteral("-")));
        QCOMPARE(product.price, std::optional<double>(0.0));
        QCOMPARE(product.taxRate, 0.0);
        QCOMPARE(product.savedPath, std::optional<QString>(QString()));
        QCOMPARE(product.createdAt, QStringLiteral("null"));
        QCOMPARE(product.updatedAt, QStringLiteral("null"));
        // One empty text, not an empty list: a missing value ends up like "", which split at
        // commas leaves one piece.
        QCOMPARE(product.allergens, QStringList{QString()});
        QVERIFY(!product.id && !product.velmoName && !product.desc && !product.vatDepartment && !product.isActive);
        QVERIFY(!product.quantity && !product.currentPortionId);
        QVERIFY(product.portions.isEmpty() && product.orderTags.isEmpty() && product.selectedOrderTags.isEmpty());
    }

    void otherRecordsWithoutKeysAreEmpty() {
        QCOMPARE(PortionModel::fromJson(Json::object()), PortionModel{});
        QCOMPARE(PortionModel::fromDb(Json::object()), PortionModel{});
        QCOMPARE(OrderTagModel::fromJson(Json::object()), OrderTagModel{});
        QCOMPARE(OrderTagModel::fromDb(Json::object()), OrderTagModel{});
        QCOMPARE(TagGroup::fromJson(Json::object()), TagGroup{});

        Tags tag = Tags::fromJson(Json::object());
        // fromJson sets a missing count to 0, while a default Tags has none. It is checked first
        // and then reset, so that the comparison below covers the other fields.
        QCOMPARE(tag.count, std::optional<qint64>(0));
        tag.count.reset();
        QCOMPARE(tag, Tags{});

        const CategoryModel category = CategoryModel::fromJson(Json::object());
        QVERIFY(!category.products);  // no list, not an empty one
        QCOMPARE(category.savedPath, std::optional<QString>(QString()));
        QCOMPARE(category.createdAt, QStringLiteral("null"));
        QVERIFY(!category.displayPicture && !category.isActive && !category.id);
    }

    void aWrongKindFails_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("product id as text") << "product" << QByteArray(R"({"id":"7"})");
        QTest::newRow("product name as number") << "product" << QByteArray(R"({"displayName":5})");
        QTest::newRow("product price as text") << "product" << QByteArray(R"({"price":"4.5"})");
        QTest::newRow("product flag as text") << "product" << QByteArray(R"({"isActive":"yes"})");
        QTest::newRow("product portions not a list") << "product" << QByteArray(R"({"portions":{}})");
        QTest::newRow("product portion not an object") << "product" << QByteArray(R"({"portions":[1]})");
        QTest::newRow("product chosen tag not an object") << "product" << QByteArray(R"({"selectedOrderTags":[3]})");
        QTest::newRow("product allergens an object") << "product" << QByteArray(R"({"allergens":{}})");
        QTest::newRow("product not an object") << "product" << QByteArray(R"([1])");
        // The stored form insists on the allergens list. The cloud reader takes the same input and
        // falls back to one empty text.
        QTest::newRow("stored product without allergens") << "product fromDb" << QByteArray(R"({"id":1})");
        QTest::newRow("stored allergen not a text") << "product fromDb" << QByteArray(R"({"allergens":[1]})");
        QTest::newRow("portion price as text") << "portion" << QByteArray(R"({"price":"4.5"})");
        QTest::newRow("stored portion price not a number") << "portion fromDb" << QByteArray(R"({"price":"abc"})");
        // The row form mirrors the cloud form: the number 4.5 is accepted by fromJson and refused
        // here, while the text "4.5" is accepted here and refused there.
        QTest::newRow("stored portion price not a text") << "portion fromDb" << QByteArray(R"({"price":4.5})");
        QTest::newRow("order tag group not an object") << "order tag" << QByteArray(R"({"TagGroup":[]})");
        QTest::newRow("order tag id as text") << "order tag" << QByteArray(R"({"productId":"7"})");
        QTest::newRow("stored tag group not a text") << "order tag fromDb" << QByteArray(R"({"tagGroup":{}})");
        QTest::newRow("stored tag group not JSON") << "order tag fromDb" << QByteArray("{\"tagGroup\":\"{\"}");
        QTest::newRow("stored tag group not an object") << "order tag fromDb" << QByteArray(R"({"tagGroup":"[1]"})");
        QTest::newRow("group tags not a list") << "tag group" << QByteArray(R"({"Tags":{}})");
        QTest::newRow("group flag as number") << "tag group" << QByteArray(R"({"showOpened":1})");
        QTest::newRow("tag price not numeric") << "tag" << QByteArray(R"({"price":"abc"})");
        QTest::newRow("tag price a flag") << "tag" << QByteArray(R"({"price":true})");
        // Text-to-number conversions commonly accept "inf", so a successful parse is not enough;
        // the value must be finite too.
        QTest::newRow("tag price not finite") << "tag" << QByteArray(R"({"price":"inf"})");
        QTest::newRow("tag count as text") << "tag" << QByteArray(R"({"count":"2"})");
        QTest::newRow("category products not a list") << "category" << QByteArray(R"({"Products":{}})");
        QTest::newRow("category product id as text") << "category" << QByteArray(R"({"Products":[{"id":"1"}]})");
        QTest::newRow("category tax department as number") << "category" << QByteArray(R"({"vatDepartment":5})");
        // The cloud category wants a real boolean, though 1 passes in a category row and in a
        // product. The flag rules are not interchangeable between readers.
        QTest::newRow("category flag as number") << "category" << QByteArray(R"({"isActive":1})");
        QTest::newRow("category row without products") << "category fromDb" << QByteArray(R"({"id":1})");
        QTest::newRow("category row products not JSON") << "category fromDb" << QByteArray("{\"productsJson\":\"[{\"}");
        QTest::newRow("category row products not a list") << "category fromDb" << QByteArray(R"({"productsJson":"{}"})");
        // The text "null" is accepted for productsJson, so the picture is the only fault left. The
        // cloud reader drops such a picture instead of failing.
        QTest::newRow("category row picture as number") << "category fromDb" << QByteArray(R"({"productsJson":"null","displayPicture":3})");
    }
    void aWrongKindFails() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        // value() gives a default entry for an unknown name, so a mistyped row has to stop here;
        // QVERIFY leaves the slot when it fails.
        QVERIFY(readers().contains(reader));
        QVERIFY(failsWithAppError(readers().value(reader), json(input)));
    }

    // Compares records, not JSON text, so a value may change its form on the way: a tag's price
    // "2.5" is held as the number 2.5.
    void aRecordReadsBackFromItsOwnJson_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("full product") << "product" << kCloudProduct;
        QTest::newRow("empty product") << "product" << QByteArray("{}");
        QTest::newRow("portion") << "portion" << QByteArray(R"({"displayName":"L","id":2,"productId":7,"price":5.25})");
        QTest::newRow("order tag with group")
            << "order tag" << QByteArray(R"({"id":5,"createdAt":"x","TagGroup":{"id":9,"Tags":[{"id":1,"count":3}]}})");
        QTest::newRow("order tag without group") << "order tag" << QByteArray(R"({"id":5,"departmentId":4})");
        QTest::newRow("group without tags") << "tag group" << QByteArray(R"({"id":9,"hidden":true,"color":"FF0000"})");
        QTest::newRow("tag with text price") << "tag" << QByteArray(R"({"id":1,"price":"2.5","rate":[1,"a"],"count":2})");
        // This double needs 17 significant digits. A writer that rounded to 15 would put out 0.3,
        // which is a different double.
        QTest::newRow("tag with odd price") << "tag" << QByteArray(R"({"price":0.30000000000000004})");
    }
    void aRecordReadsBackFromItsOwnJson() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        // An unknown name would yield an empty std::function, and calling that throws
        // std::bad_function_call.
        QVERIFY(roundTrips().contains(record));
        QVERIFY(roundTrips().value(record)(json(input)));
    }

    // Compares the dumped text, so key order, nulls and number format count as well as values. The
    // order is not the input's: sortOrder is third in kCloudProduct and fifth here. Also,
    // "createdAt" goes out as "createAt", and the text "1,3,12" as a list of three.
    void aProductIsWrittenInItsFixedOrder() {
        ProductModel product = ProductModel::fromJson(json(kCloudProduct));
        product.orderTags.clear();
        // Set to show that toJson leaves the quantity out: the expected text has no such key,
        // although the unset currentPortionId appears as null.
        product.quantity = 4;
        QCOMPARE(dumped(product.toJson()),
                 QStringLiteral(R"({"id":7,"velmoId":70,"velmoName":"Burger POS","displayName":"Burger","sortOrder":1,)"
                                R"("displayPicture":"p/b.png","price":4.5,"isActive":true,"masterUserId":3,"createAt":"2024-01-01",)"
                                R"("updatedAt":"2024-01-02","categoryId":2,"desc":"<b>juicy</b>","vatDepartment":"A",)"
                                R"("allergens":["1","3","12"],"taxRate":12.0,"savedPath":"/media/b.png","currentPortionId":null,)"
                                R"("portions":[{"displayName":"Small","velmoName":"S","id":1,"velmoId":10,"productId":7,"sortOrder":0,"price":4.5}],)"
                                R"("orderTags":[],"selectedOrderTags":[{"id":11,"displayName":null,"color":null,"createdAt":null,)"
                                R"("description":null,"maxQuantity":null,"price":0.5,"rate":null,"velmoId":null,"velmoName":null,)"
                                R"("tagGroupId":null,"sortOrder":null,"updatedAt":null,"displayPicture":null,"count":2}]})"));
    }

    // Unset plain fields are written as null. A tag list that is set but empty goes out as
    // "Tags":[], which keeps it apart from a list that was never set.
    void anOrderTagLinkIsWrittenInItsFixedOrder() {
        const OrderTagModel link = OrderTagModel::fromJson(json(R"({"id":5,"TagGroup":{"id":9,"Tags":[]}})"));
        QCOMPARE(dumped(link.toJson()),
                 QStringLiteral(R"({"tagGroupId":null,"id":5,"productId":null,"userRoleId":null,"ticketTypeId":null,)"
                                R"("updatedAt":null,"terminalId":null,"velmoId":null,"portionName":null,"groupCodeName":null,)"
                                R"("departmentId":null,"createdAt":null,"categoryId":null,"TagGroup":{"velmoName":null,)"
                                R"("displayName":null,"id":9,"tagPictures":null,"sortOrder":null,"velmoId":null,"showOpened":null,)"
                                R"("min":null,"updatedAt":null,"max":null,"hidden":null,"createdAt":null,"color":null,"Tags":[]}})"));
        // Without a group there is no "TagGroup" key, and a group without tags has no "Tags".
        QVERIFY(!OrderTagModel{}.toJson().contains("TagGroup"));
        QVERIFY(!TagGroup{}.toJson().contains("Tags"));
    }

    // In the cloud form a text is split at commas, a number becomes a text, and null or [] give
    // one empty text. The stored form takes the list as it is, so [] stays empty and [""] keeps
    // its one entry.
    void cloudAllergensAreSplitAtCommas_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("fromDb");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text list") << QByteArray("\"1,3,12\"") << false << QStringList{"1", "3", "12"};
        // Nothing is trimmed and no empty piece is dropped: the first piece keeps its leading
        // blank, the second is empty and the third keeps its trailing blank.
        QTest::newRow("pieces kept unchanged") << QByteArray("\" 1,,3 \"") << false << QStringList{" 1", "", "3 "};
        QTest::newRow("empty text") << QByteArray("\"\"") << false << QStringList{""};
        QTest::newRow("null") << QByteArray("null") << false << QStringList{""};
        QTest::newRow("empty list") << QByteArray("[]") << false << QStringList{""};
        QTest::newRow("list of texts") << QByteArray(R"(["4","7"])") << false << QStringList{"4", "7"};
        QTest::newRow("one number") << QByteArray("5") << false << QStringList{"5"};
        QTest::newRow("stored list") << QByteArray(R"(["1","3"])") << true << QStringList{"1", "3"};
        QTest::newRow("stored empty list") << QByteArray("[]") << true << QStringList{};
        QTest::newRow("stored one empty text") << QByteArray(R"([""])") << true << QStringList{""};
    }
    void cloudAllergensAreSplitAtCommas() {
        QFETCH(QByteArray, value);
        QFETCH(bool, fromDb);
        QFETCH(QStringList, expected);
        QCOMPARE(allergensOf(value, fromDb), expected);
    }

    // The two texts give a list of three pieces and a list of one empty piece. The second is the
    // delicate case: [""] must not shrink to [] on the way through toJson.
    void aCopyKeepsTheAllergenListUnchanged() {
        for (const char* value : {"\"1,3,12\"", "\"\""}) {
            const ProductModel product = ProductModel::fromJson(json(QByteArray(R"({"allergens":)") + value + "}"));
            QCOMPARE(product.copy().allergens, product.allergens);
            // Stored in a category row and read back, the list stays the same too.
            QCOMPARE(ProductModel::fromJson(product.toJson(), {.fromDb = true}).allergens, product.allergens);
        }
    }

    // The copy differs from its source in quantity and createdAt. Both are checked, set back to
    // the original values, and then whole records are compared, so a further field lost by copy()
    // makes that comparison fail.
    void aCopyIsTheSameLineWithoutQuantity() {
        ProductModel product = ProductModel::fromJson(json(kCloudProduct));
        product.quantity = 2;
        ProductModel copy = product.copy();
        QVERIFY(!copy.quantity);
        QCOMPARE(copy.createdAt, QStringLiteral("null"));  // the form writes it as "createAt"
        QCOMPARE(copy.orderTags.value(0).tagGroup->tags->value(0).price, std::optional<double>(0.5));
        QCOMPARE(copy.selectedOrderTags.value(0).count, std::optional<qint64>(2));
        copy.quantity = 2;
        copy.createdAt = product.createdAt;
        QCOMPARE(copy, product);

        // The copy owns its records: changing it leaves the original alone.
        copy.selectedOrderTags[0].count = 5;
        copy.portions[0].price = 9.0;
        QCOMPARE(product.selectedOrderTags.value(0).count, std::optional<qint64>(2));
        QCOMPARE(product.portions.value(0).price, std::optional<double>(4.5));
    }

    // Product 1 names no department and gets "B" from its category, while product 2 keeps its own
    // "C". The fallback belongs to reading the category: a product read alone stays without a
    // department.
    void theTaxDepartmentFallsBackToTheCategorys() {
        const CategoryModel category = CategoryModel::fromJson(json(R"({"vatDepartment":"B","Products":[{"id":1},{"id":2,"vatDepartment":"C"}]})"));
        QCOMPARE(category.products->size(), 2);
        QCOMPARE(category.products->at(0).vatDepartment, std::optional<QString>(QStringLiteral("B")));
        QCOMPARE(category.products->at(1).vatDepartment, std::optional<QString>(QStringLiteral("C")));
        QVERIFY(!ProductModel::fromJson(json(R"({"id":1})")).vatDepartment);
    }

    void aProductTakesStoredOrTextualFlags_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");  // -1: none
        QTest::newRow("true") << QByteArray("true") << 1;
        QTest::newRow("false") << QByteArray("false") << 0;
        QTest::newRow("stored 1") << QByteArray("1") << 1;
        QTest::newRow("stored 0") << QByteArray("0") << 0;
        QTest::newRow("null") << QByteArray("null") << -1;
    }
    void aProductTakesStoredOrTextualFlags() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const ProductModel product = ProductModel::fromJson(json("{\"isActive\":" + value + "}"));
        // An optional holding false must stay apart from an empty one: 0 gives the first, -1 the
        // second.
        QCOMPARE(product.isActive, expected < 0 ? std::optional<bool>() : std::optional<bool>(expected == 1));
    }

    // The usual nonzero rule does not apply: 2 is refused instead of counting as true.
    void aProductFlagOtherThanZeroOrOneFails() {
        QVERIFY(failsWithAppError(readers().value("product"), json(R"({"isActive":2})")));
    }

    void aPortionReadsItsPriceFromTextInTheRow() {
        const Json row = json(R"({"id":1,"displayName":"Small","velmoName":"S","velmoId":10,"productId":7,"price":"4.5","sortOrder":0})");
        const PortionModel stored = PortionModel::fromDb(row);
        QCOMPARE(stored.price, std::optional<double>(4.5));
        QCOMPARE(stored, PortionModel::fromJson(json(R"({"id":1,"displayName":"Small","velmoName":"S","velmoId":10,"productId":7,"price":4.5,"sortOrder":0})")));
        // The price is written as a number, so this output suits fromJson but not fromDb, which
        // refuses a numeric price.
        QCOMPARE(dumped(stored.toJson()),
                 QStringLiteral(R"({"displayName":"Small","velmoName":"S","id":1,"velmoId":10,"productId":7,"sortOrder":0,"price":4.5})"));
    }

    // In the row form the key is "tagGroup" and its value is JSON packed in a text, whereas
    // fromJson reads an object under "TagGroup". The text "null", a null column and a missing
    // column all mean a link without a group.
    void anOrderTagRowCarriesItsGroupAsText_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("hasGroup");
        // C++ removes one layer of escaping and the JSON parser the other, which leaves
        // {"id":9,"Tags":[{"id":1}]} as the column's text.
        QTest::newRow("group text") << QByteArray("{\"id\":5,\"tagGroup\":\"{\\\"id\\\":9,\\\"Tags\\\":[{\\\"id\\\":1}]}\"}") << true;
        QTest::newRow("text null") << QByteArray(R"({"id":5,"tagGroup":"null"})") << false;
        QTest::newRow("column null") << QByteArray(R"({"id":5,"tagGroup":null})") << false;
        QTest::newRow("no column") << QByteArray(R"({"id":5})") << false;
    }
    void anOrderTagRowCarriesItsGroupAsText() {
        QFETCH(QByteArray, row);
        QFETCH(bool, hasGroup);
        const OrderTagModel link = OrderTagModel::fromDb(json(row));
        QCOMPARE(link.id, std::optional<qint64>(5));
        QCOMPARE(bool(link.tagGroup), hasGroup);
        if (hasGroup) {
            QCOMPARE(link.tagGroup->id, std::optional<qint64>(9));
            QCOMPARE(link.tagGroup->tags->value(0).id, std::optional<qint64>(1));
        }
    }

    // One reader takes both kinds here, unlike a portion, whose two readers accept one kind each.
    void aTagReadsItsPriceFromNumberOrText_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<double>("price");
        QTest::newRow("text") << QByteArray(R"({"price":"2.5"})") << 2.5;
        QTest::newRow("number") << QByteArray(R"({"price":2.5})") << 2.5;
        QTest::newRow("integer") << QByteArray(R"({"price":3})") << 3.0;
        QTest::newRow("integer text") << QByteArray(R"({"price":"3"})") << 3.0;
    }
    void aTagReadsItsPriceFromNumberOrText() {
        QFETCH(QByteArray, input);
        QFETCH(double, price);
        QCOMPARE(Tags::fromJson(json(input)).price, std::optional<double>(price));
    }

    void aCategoryRowReadsItsStoredProducts() {
        ProductModel stored = ProductModel::fromJson(json(kCloudProduct));
        stored.orderTags.clear();  // the stored list of a category row holds no links
        Json row = json(R"({"id":2,"velmoId":20,"velmoName":"Mains","vatDepartment":"A","displayName":"Mains","parentId":null,
            "sortOrder":1,"displayPicture":"c.png","isActive":1,"masterUserId":3,"createdAt":"2024","updatedAt":"2025",
            "savedPath":null})");
        // The column holds a text, not a nested list, so the array is dumped before it is
        // assigned.
        row["productsJson"] = JsonRead::dump(Json::array({stored.toJson()})).toStdString();
        const CategoryModel category = CategoryModel::fromDb(row);
        QCOMPARE(category.id, std::optional<qint64>(2));
        QCOMPARE(category.isActive, std::optional<bool>(true));
        QCOMPARE(category.updateAt, QStringLiteral("null"));  // the row has "updatedAt", not "updateAt"
        QCOMPARE(category.createdAt, QStringLiteral("2024"));
        QVERIFY(!category.savedPath);  // taken unchanged, no empty default
        QCOMPARE(category.products->size(), 1);
        // The stored product itself would not match: its createdAt is "2024-01-01", but its JSON
        // has "createAt" and so reads back as "null". copy() goes through the same loss.
        ProductModel expected = stored.copy();
        QCOMPARE(category.products->at(0), expected);
    }

    // The text "null" gives a list that exists and is empty. The cloud reader instead leaves
    // products unset when the key is missing, and a row without the column fails.
    void aCategoryRowWithNullProductsHasAnEmptyList() {
        const CategoryModel category = CategoryModel::fromDb(json(R"({"productsJson":"null"})"));
        QVERIFY(category.products);
        QVERIFY(category.products->isEmpty());
    }

    // A picture of another kind is ignored and the category still reads, so a caller sees no
    // difference between a wrong kind and a missing key.
    void aCloudCategoryKeepsOnlyATextPicture_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("text") << QByteArray(R"({"displayPicture":"c.png"})") << true;
        QTest::newRow("number") << QByteArray(R"({"displayPicture":5})") << false;
        QTest::newRow("object") << QByteArray(R"({"displayPicture":{}})") << false;
        QTest::newRow("missing") << QByteArray("{}") << false;
    }
    void aCloudCategoryKeepsOnlyATextPicture() {
        QFETCH(QByteArray, input);
        QFETCH(bool, hasPicture);
        QCOMPARE(bool(CategoryModel::fromJson(json(input)).displayPicture), hasPicture);
    }

    // The product ids 3, 1, 2 are unsorted, so a change of order would show: sorting gives 1, 2, 3
    // and reversing gives 2, 1, 3.
    void aCloudCategoryWithProductsKeepsTheirOrder() {
        const CategoryModel category = CategoryModel::fromJson(
            json(R"({"id":2,"velmoId":20,"parentId":1,"sortOrder":3,"masterUserId":4,"velmoName":"M","displayName":"Mains",
                "createdAt":"c","updateAt":"u","isActive":true,"Products":[{"id":3},{"id":1},{"id":2}]})"));
        QCOMPARE(category.updateAt, QStringLiteral("u"));
        QCOMPARE(category.parentId, std::optional<qint64>(1));
        QList<qint64> ids;
        for (const ProductModel& p : *category.products) ids << p.id.value_or(-1);
        // The outer parentheses keep the commas in the braces from being taken as macro argument
        // separators.
        QCOMPARE(ids, (QList<qint64>{3, 1, 2}));
    }
};

KIOSK_TEST(MenuRecordsTest)
#include "tst_menurecords.moc"
