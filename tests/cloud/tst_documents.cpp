/*
 * Checks the text and framing of the requests that Queries, Mutations and RequestConstants build,
 * without sending them. Catalogue rows hold a deferred builder, the exact document and the request
 * name; the test body sets up a CloudFixture first and runs the builder afterwards, because the
 * account id 42 in the filters comes from the state that fixture stores. Documents are also put
 * through GraphqlDocumentReader, which turns them back into a field and its arguments, so escaping
 * is judged by what a parser reads and not by string comparison alone.
 */
#include "CloudFixture.h"
#include "GraphqlDocumentReader.h"
#include "TestMain.h"
#include "backend/Mutations.h"
#include "backend/Queries.h"
#include "backend/RequestConstants.h"

#include <functional>

// QTest::addColumn and QFETCH carry values through the meta-type system, so the builder type is
// registered here. The macro has to stand at global scope and ahead of the first use of the type.
Q_DECLARE_METATYPE(std::function<RequestModel()>)

class CloudDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with the test of the same name without _data, so both have to be
    // renamed together. It runs before the test body, when no CloudFixture exists yet; a request
    // built here directly would miss the account the fixture stores, hence the std::function
    // column.
    void everyCatalogueDocumentHasItsExactText_data() {
        QTest::addColumn<std::function<RequestModel()>>("build");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("requestName");
        // Returns a new Queries for each call, so a builder creates its object when the test body
        // runs it and rows share nothing.
        const auto q = [] { return Queries(); };
        QTest::newRow("settings") << std::function<RequestModel()>([q] { return q().getSettings(); })
                                  << QStringLiteral("{Settings(where: {masterUserId: {_eq: 42}}) { categoryPosition createdAt font id "
                                                    "idleTimer logo vatStatus showVat showVatDepartment masterUserId restaurantName "
                                                    "updatedAt currencyPosition currency sendReceipt kioskOrderTagGroups}}")
                                  << QStringLiteral("Get Settings");
        QTest::newRow("theme") << std::function<RequestModel()>([q] { return q().getKioskThemeSettings(); })
                               << QStringLiteral("{KioskTheme(where: {masterUserId: {_eq: 42}}) { backgroundImage backgroundColor "
                                                 "backgroundType bannerHeight id masterUserId transparency navigationPosition "
                                                 "navigationHeight sliderBackgroundColor sliderProductRowCount sliderTextColor "
                                                 "textColor titleHeight}}")
                               << QStringLiteral("Get Kiosk Theme Settings");
        QTest::newRow("categories") << std::function<RequestModel()>([q] { return q().getCategoriesProducts(); })
                                    << QStringLiteral("{Categories(where: {masterUserId: {_eq: 42}, isActive: {_eq: true}}, order_by: "
                                                      "{displayName: asc, sortOrder: asc}) { id velmoName displayName groupCodeName "
                                                      "sortOrder updatedAt velmoId parentId masterUserId isActive displayPicture "
                                                      "createdAt vatDepartment Products(order_by: {displayName: asc, sortOrder: asc}, "
                                                      "where: {isActive: {_eq: true}}) { velmoName displayName categoryId id "
                                                      "displayPicture desc updatedAt sortOrder velmoId masterUserId allergens "
                                                      "isActive}}}")
                                    << QStringLiteral("Get Categoires Products");
        // The argument 11 has to come back as the productId filter. The account id is not part of
        // this document, unlike in the catalogue queries filtered by masterUserId.
        QTest::newRow("order tags") << std::function<RequestModel()>([q] { return q().getProductTagGroups(11); })
                                    << QStringLiteral("{TagGroupMaps(where: {productId: {_eq: 11}}, order_by: {TagGroup: {sortOrder: "
                                                      "asc}}) { tagGroupId id productId userRoleId ticketTypeId updatedAt terminalId "
                                                      "velmoId portionName groupCodeName departmentId createdAt categoryId TagGroup { "
                                                      "velmoName displayName id showOpened sortOrder velmoId min tagPictures updatedAt "
                                                      "max hidden createdAt color Tags(order_by: {sortOrder: asc}) { id displayName "
                                                      "color createdAt description displayPicture maxQuantity price rate velmoId "
                                                      "velmoName tagGroupId sortOrder updatedAt}}}}")
                                    << QStringLiteral("Get Ordertag Groups");
        QTest::newRow("portions") << std::function<RequestModel()>([q] { return q().getPortions(11); })
                                  << QStringLiteral("{Portions(where: {productId: {_eq: 11}}, order_by: {displayName: asc, sortOrder: "
                                                    "asc}) { createdAt displayName id masterUserId price productId velmoId velmoName "
                                                    "updatedAt sortOrder}}")
                                  << QStringLiteral("Get Portions");
        QTest::newRow("payment types") << std::function<RequestModel()>([q] { return q().getPaymentTypes(); })
                                       << QStringLiteral("{PaymentTypes(where: {masterUserId: {_eq: 42}}) { name velmoId typeId "
                                                         "displayName customData createdAt masterUserId updatedAt paymentType}}")
                                       << QStringLiteral("Get Payment Types");
        // The kiosk id shows up twice, in the filter and at the end of the request name, so
        // changing 500 here means changing both expected strings.
        QTest::newRow("kiosk payment types") << std::function<RequestModel()>([q] { return q().getKioskPaymentTypes(500); })
                                             << QStringLiteral("{KioskPaymentTypes(where: {kioskId: {_eq: 500}}) { id kioskId typeId "
                                                               "name velmoId displayName customData languageData}}")
                                             << QStringLiteral("get Kiosk Payment Types With kiosk id 500");
        QTest::newRow("ads") << std::function<RequestModel()>([q] { return q().getHomeAds(); })
                             << QStringLiteral("{Ads(where: {kioskTablet: {_eq: 0}, masterUserId: {_eq: 42}}) { createdAt filename "
                                               "id kioskTablet masterUserId section}}")
                             << QStringLiteral("Get Home Ads");
        QTest::newRow("customer languages") << std::function<RequestModel()>([q] { return q().getCustomerLanguages(); })
                                            << QStringLiteral("{CustomerLanguages(where: {masterUserId: {_eq: 42}}) { id languageId "
                                                              "masterUserId strings Language { id languagecode languageflag}}}")
                                            << QStringLiteral("Get Customer Languages");
        QTest::newRow("all languages") << std::function<RequestModel()>([q] { return q().getAllLanguages(); })
                                       << QStringLiteral("{Languages { id languagecode languageflag name}}")
                                       << QStringLiteral("Get All Languages");
        QTest::newRow("account look-up") << std::function<RequestModel()>([q] { return q().getMasterUsers(QStringLiteral("owner@example.test")); })
                                         << QStringLiteral("{MasterUsers(where: {email: {_eq: \"owner@example.test\"}}) { email id "
                                                           "updatedAt createdAt}}")
                                         << QStringLiteral("Get Master Users");
        QTest::newRow("account insert") << std::function<RequestModel()>([] {
            Mutations m;
            // The clock is replaced so that createdAt and updatedAt are predictable. QDateTime
            // takes 14:07:09.123 as local time and the document has to show the same local time
            // again, so the row does not depend on the time zone of the machine. The milliseconds
            // are part of the expected text.
            m.clock = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)).toMSecsSinceEpoch())); };
            return m.masterUserInsert(QStringLiteral("owner@example.test"));
        }) << QStringLiteral("mutation {insert_MasterUsers(objects: {createdAt: \"2024-03-05 14:07:09.123\", updatedAt: "
                             "\"2024-03-05 14:07:09.123\", email: \"owner@example.test\"}) { returning { id email}}}")
           << QStringLiteral("Master User Insert");
    }
    void everyCatalogueDocumentHasItsExactText() {
        QFETCH(std::function<RequestModel()>, build);
        QFETCH(QString, document);
        QFETCH(QString, requestName);
        CloudFixture f;
        // Has to follow the fixture: the builder reads the stored account at this moment, and
        // without one the filter would say null instead of 42.
        const RequestModel model = build();
        QCOMPARE(Mutations::documentOf(model), document);
        QCOMPARE(model.requestName, requestName);
        // The cloud GraphQL request: a body with the one key "query", the admin secret as a header.
        QVERIFY(model.body.has_value());
        QCOMPARE(model.body->size(), std::size_t(1));
        QCOMPARE(model.host.value_or(QString()), f.cloud.graphqlBase());
        QCOMPARE(model.path, QStringLiteral("/v1/graphql"));
        // Starts as false so that a missing header fails the test just as a wrong value does.
        bool secret = false;
        for (const auto& [name, value] : model.headers.value_or(RequestHeaders()))
            if (name == QLatin1String("x-hasura-admin-secret")) secret = value == f.cloud.adminSecret;
        QVERIFY(secret);
        // A server's parser reads it as one root field.
        GraphqlDocumentReader::read(document);
    }

    // With false the fixture stores no account, and the filter must then say null, not 0 or an
    // empty place. The same holds for a product id passed as nullopt. The numbers 46 and 43 are
    // the lengths of the expected beginnings, trailing blank included, so they change together
    // with those strings.
    void withoutAStoredAccountTheFilterIsNull() {
        CloudFixture f(false);
        QCOMPARE(Mutations::documentOf(Queries().getSettings()).left(46), QStringLiteral("{Settings(where: {masterUserId: {_eq: null}}) "));
        QCOMPARE(Mutations::documentOf(Queries().getPortions(std::nullopt)).left(43), QStringLiteral("{Portions(where: {productId: {_eq: null}}, "));
    }

    void anEmailCannotEndItsLiteral_data() {
        QTest::addColumn<QString>("email");
        // Pasted in unescaped, the first quote would end the literal after "a", the brackets would
        // close the MasterUsers field, and the rest would open a second root field with the alias
        // x. The query's own closing quote would then complete "b@c", leaving a well-formed
        // document with two lookups.
        QTest::newRow("quote") << QStringLiteral("a\"}}) { id } x: MasterUsers(where: {email: {_eq: \"b@c");
        // The value is a, backslash, quote, @b.c. Escaping the quote alone would give two
        // backslashes and a quote, which a parser reads as one backslash followed by the end of
        // the literal, so the backslash needs escaping too.
        QTest::newRow("backslash") << QStringLiteral("a\\\"@b.c");
        // A GraphQL string in single quotes marks may not contain a raw line break, so this one
        // has to be written as an escape.
        QTest::newRow("newline") << QStringLiteral("a@b.c\n}");
    }
    void anEmailCannotEndItsLiteral() {
        QFETCH(QString, email);
        CloudFixture f;
        // The address goes into a query filter and into an inserted object, so both ways of
        // writing it are tested with the same input.
        for (const RequestModel& model : {Queries().getMasterUsers(email), Mutations().masterUserInsert(email)}) {
            const GraphqlCall call = GraphqlDocumentReader::read(Mutations::documentOf(model));
            // The root field tells which of the two requests was read: the look-up keeps the
            // address under where.email._eq, the insert directly under objects.email. A missing
            // key makes at() throw instead of yielding an empty value.
            const char* key = call.field == QLatin1String("MasterUsers") ? "where" : "objects";
            const auto& args = call.arguments.at(key);
            const std::string read = key == std::string("where") ? args.at("email").at("_eq").get<std::string>()
                                                                  : args.at("email").get<std::string>();
            // Compares the parsed value with the input, so dropping or replacing the awkward
            // characters fails as well as letting them end the literal.
            QCOMPARE(QString::fromStdString(read), email);
        }
    }

    void theEnrolmentRequestCarriesTheTwoHeadersAndNoBody() {
        CloudFixture f;
        const RequestModel model = RequestConstants().addKioskRequest(QStringLiteral("owner@example.test"), QStringLiteral("SERIAL-1"));
        QCOMPARE(model.path, QStringLiteral("kiosk"));
        QCOMPARE(model.requestName, QStringLiteral("Add Kiosk Request"));
        QCOMPARE(model.method, RequestMethod::Post);
        // Neither host nor port is set in the model, in contrast to the GraphQL requests above,
        // which carry the base address as their host.
        QVERIFY(!model.host.has_value());
        QVERIFY(!model.port.has_value());
        QVERIFY(!model.body.has_value());
        QVERIFY(!model.useToken && !model.rawBody && !model.listMode);
        // The collections are compared as a whole, so an additional header fails the test as well
        // as a missing one.
        const RequestHeaders expected{{QStringLiteral("serialNumber"), QStringLiteral("SERIAL-1")},
                                      {QStringLiteral("userName"), QStringLiteral("owner@example.test")}};
        QCOMPARE(model.headers.value_or(RequestHeaders()), expected);
    }
};

// Q_OBJECT is used inside a .cpp file, so the moc output has to be included below the class, where
// its definition is complete.
KIOSK_TEST(CloudDocumentsTest)
#include "tst_documents.moc"
