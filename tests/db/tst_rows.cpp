/*
 * Checks the forms a table row can take without a database: its columns for writing, its JSON, its
 * text, and its equality and hash. Rows are built in memory, and the helpers in the unnamed
 * namespace reduce them to lists of names, which the tests compare in order. The rule behind most
 * checks is that an empty field is left out of toColumns() but still appears as null in toJson()
 * and toString(). False, zero and the empty string count as values and must stay distinct from an
 * empty field.
 */
#include "TestMain.h"
#include "db/Database.h"

#include <QSet>
#include <QTest>

namespace {

// The keys come out in the order in which Json iterates, and QStringList comparison depends on
// order. A Json type that sorted its keys would break the tests: a settings row would then start
// with "backgroundColor" instead of "id".
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items()) keys << QString::fromStdString(key);
    return keys;
}

QStringList columnNames(const ColumnValues& values) {
    QStringList names;
    for (const auto& [name, value] : values.entries) names << name;
    return names;
}

// A default row is enough, because a field without a value still gets its key. The names are in
// camel case here, while toColumns() uses the SQL names, such as masterUserId against
// master_user_id.
template <typename Row>
QStringList jsonKeys() {
    const Json json = Row{}.toJson();
    return keysOf(json);
}

}  // namespace

// Qt Test runs the private slots as tests, and a failing QCOMPARE or QVERIFY returns from its slot
// at once. The class is declared in a .cpp file, so its Q_OBJECT needs the .moc include at the
// end.
class RowFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jsonKeysAreTheFieldNamesInColumnOrder() {
        QCOMPARE(jsonKeys<SettingsTableData>(),
                 (QStringList{"id", "masterUserId", "currencyPosition", "currency", "categoryPosition", "font", "idleTimer", "logo",
                              "restaurantName", "bannerHeight", "backgroundColor", "backgroundType", "categoryBackgroundColor",
                              "categoryFontSize", "categoryRowCount", "categoryTextColor", "defaultRenderStyle",
                              "distanceBetweenCategories", "distanceBetweenProducts", "distanceBetweenScreen",
                              "entityBackgroundColor", "entityTextColor", "headerLogo", "backgroundImage", "headerColor",
                              "productBackgroundColor", "productFontSize", "productLineRowCount", "productRowCount",
                              "productTextColor", "productTitleColor", "slideDelay", "textColor", "transparency", "sendReceipt",
                              "kioskOrderTagGroups", "vatStatus", "showVatDepartment", "showVat"}));
        QCOMPARE(jsonKeys<CategoriesTableData>(),
                 (QStringList{"id", "velmoId", "velmoName", "vatDepartment", "displayName", "parentId", "sortOrder", "displayPicture",
                              "isActive", "masterUserId", "createdAt", "updatedAt", "productsJson", "savedPath"}));
        QCOMPARE(jsonKeys<OrderTagTableData>(),
                 (QStringList{"id", "velmoId", "productId", "userRoleId", "ticketTypeId", "tagGroupId", "updatedAt", "createdAt",
                              "portionName", "groupCodeName", "tagGroup", "terminalId", "departmentId", "categoryId"}));
        QCOMPARE(jsonKeys<SlidersTableData>(), (QStringList{"id", "filename", "masterUserId", "createdAt", "savedPath", "section"}));
        QCOMPARE(jsonKeys<PortionsTableData>(),
                 (QStringList{"id", "displayName", "velmoName", "velmoId", "productId", "price", "sortOrder"}));
        QCOMPARE(jsonKeys<PaymentTypesTableData>(),
                 (QStringList{"paymentType", "masterUserId", "name", "displayName", "customData", "createdAt", "updatedAt", "velmoId"}));
        QCOMPARE(jsonKeys<AllLanguagesTableData>(), (QStringList{"id", "name", "languageFlag", "languageCode"}));
        QCOMPARE(jsonKeys<CustomerLanguagesTableData>(), (QStringList{"id", "languageId", "masterUserId", "strings", "language"}));
    }

    void aSlidersRowWithOnlyItsIdAndSection() {
        // The section is 0 on purpose: zero is a value, so it has to be written as a column,
        // unlike the four fields left unset.
        const SlidersTableData row{.id = 5, .section = 0};
        QCOMPARE(columnNames(row.toColumns()), (QStringList{"id", "section"}));
        QCOMPARE(row.toJson().dump(),
                 std::string(R"({"id":5,"filename":null,"masterUserId":null,"createdAt":null,"savedPath":null,"section":0})"));
        QCOMPARE(row.toString(), QStringLiteral("SlidersTableData(id: 5, filename: null, masterUserId: null, createdAt: null, "
                                                "savedPath: null, section: 0)"));
        const SlidersTableData onlyId{.id = 5};
        QCOMPARE(columnNames(onlyId.toColumns()), QStringList{"id"});
    }

    void presentValuesKeepTheirKindInEveryForm() {
        // The empty font and the false sendReceipt are the critical values, since a test for truth
        // or for length would drop them as if they were unset.
        const SettingsTableData settings{.id = 1, .masterUserId = 2, .font = QStringLiteral(""), .sendReceipt = false, .showVat = true};
        const ColumnValues columns = settings.toColumns();
        QCOMPARE(columnNames(columns), (QStringList{"id", "master_user_id", "font", "send_receipt", "show_vat"}));
        // The comparison of names above has already returned from the test if a column is absent,
        // so the result of find() can be dereferenced here.
        QCOMPARE(*columns.find(QStringLiteral("send_receipt")), DbCell(DbValue(false)));  // only an empty field is left out
        QCOMPARE(*columns.find(QStringLiteral("font")), DbCell(DbValue(QStringLiteral(""))));
        const Json json = settings.toJson();
        QVERIFY(json["sendReceipt"].is_boolean() && json["sendReceipt"] == false);
        QVERIFY(json["font"].is_string() && json["font"] == "");
        QVERIFY(json["vatStatus"].is_null());

        const CategoriesTableData category{.id = 3, .isActive = true, .productsJson = QStringLiteral(R"([{"id":1}])")};
        QVERIFY(category.toJson()["isActive"].is_boolean());
        // Json built from a character literal holds a string and parses nothing, so this fails if
        // toJson() expands the stored products into an array.
        QVERIFY(category.toJson()["productsJson"] == Json(R"([{"id":1}])"));  // the stored text, not a list
        QCOMPARE(category.toString().contains(QStringLiteral("isActive: true")), true);
        QCOMPARE(category.toString().contains(QStringLiteral(R"(productsJson: [{"id":1}])")), true);  // texts without quotes
    }

    void emptyRowsOfTablesWithoutRequiredColumns() {
        const PaymentTypesTableData payment{};
        QVERIFY(payment.toColumns().entries.empty());
        const Json json = payment.toJson();
        // The size is checked first because the loop below would also pass on an object without
        // keys. The row yields no columns at all, yet keeps its 8 keys.
        QCOMPARE(json.size(), std::size_t(8));
        for (const auto& [key, value] : json.items()) QVERIFY2(value.is_null(), key.c_str());

        const AllLanguagesTableData all{.name = QStringLiteral("English")};
        QCOMPARE(columnNames(all.toColumns()), QStringList{"name"});
        QVERIFY(all.toJson()["id"].is_null());
        const CustomerLanguagesTableData customer{.languageId = 2};
        QCOMPARE(columnNames(customer.toColumns()), QStringList{"language_id"});
        QVERIFY(customer.toJson()["id"].is_null());
    }

    void equalityAndHashCoverEveryField() {
        const SlidersTableData a{.id = 1, .filename = QStringLiteral("x.png"), .savedPath = QStringLiteral("/a")};
        const SlidersTableData same{.id = 1, .filename = QStringLiteral("x.png"), .savedPath = QStringLiteral("/a")};
        const SlidersTableData otherPath{.id = 1, .filename = QStringLiteral("x.png"), .savedPath = QStringLiteral("/b")};
        const SlidersTableData noPath{.id = 1, .filename = QStringLiteral("x.png")};
        const SlidersTableData emptyPath{.id = 1, .filename = QStringLiteral("x.png"), .savedPath = QStringLiteral("")};
        QVERIFY(a == a);
        QVERIFY(a == same);
        QCOMPARE(a.hashCode(), same.hashCode());
        QVERIFY(!(a == otherPath));
        QVERIFY(!(noPath == emptyPath));  // an empty field equals only an empty field
        // Five rows go in and four remain: a and same collapse into one, while the other path, the
        // empty field and the empty string stay apart.
        QSet<SlidersTableData> set{a, same, otherPath, noPath, emptyPath};
        QCOMPARE(set.size(), 4);

        const SettingsTableData off{.id = 1, .masterUserId = 1, .showVat = false};
        const SettingsTableData absent{.id = 1, .masterUserId = 1};
        QVERIFY(!(off == absent));
        // Unequal rows may in general share a hash, so this holds for the chosen pair and is no
        // rule for all rows. It shows that false and an empty field do not hash alike here.
        QVERIFY(off.hashCode() != absent.hashCode());

        // Rows of different classes never compare equal, even with matching values.
        static_assert(!std::equality_comparable_with<SlidersTableData, PortionsTableData>);
    }
};

KIOSK_TEST(RowFormsTest)
#include "tst_rows.moc"
