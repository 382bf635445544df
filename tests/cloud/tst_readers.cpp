/*
 * Runs the services' cloud queries against a CloudDouble, which answers them and records the
 * documents it was sent, and checks results, failures and log events. readers() supplies a table
 * of calls that the data-driven tests combine with faults or spoiled data, while the other tests
 * call the services by name. A test builds its CloudFixture first, shapes f.cloud next and only
 * then starts a call, since the answer is made from that state. Calls go through failureOf, which
 * gives the failure text and is empty on success, or through waitForTask, which gives the result.
 * Events are looked up in f.log by stage afterwards.
 */
#include "CloudFixture.h"
#include "TestMain.h"
#include "backend/AdSettingsService.h"
#include "backend/ApiService.h"
#include "backend/CategoryServices.h"
#include "backend/KioskPaymentTypesService.h"
#include "backend/LanguageService.h"
#include "backend/Mutations.h"
#include "backend/PaymentService.h"
#include "backend/ProductDetailService.h"
#include "backend/SettingServices.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"

#include <functional>

using Run = std::function<QCoro::Task<void>()>;
// QtTest carries data columns by their exact meta-type, so the type named in addColumn, the value
// streamed into the row and the type in QFETCH have to agree for each of these.
Q_DECLARE_METATYPE(Run)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::function<void(CloudDouble&)>)

namespace {

// Each reader with the root field it asks for, its log stage and its failure prefix.
struct Reader {
    // The name becomes part of a test row's title. An empty prefix means that no fixed text is
    // demanded at the start of the failure; the two language readers are the ones that set it.
    const char* name;
    QString field;
    QString stage;
    QString prefix;
    Run run;
};

// The order of the entries matters: aFieldOfTheWrongKindFailsTheWholeReader_data picks readers by
// index, 2 for categories, 3 for order tags, 4 for portions and 6 for ads. Add new readers at the
// end, or change those indexes too.
QList<Reader> readers() {
    // The services return tasks of different result types, so each call is wrapped in a coroutine
    // that awaits it and drops the result, which gives all of them the one type Run. The captured
    // make lives in the lambda object, not in the coroutine frame: a Run must therefore outlive
    // the task it started. The tests keep it in a local variable until the task has ended.
    auto task = [](auto make) { return Run([make]() -> QCoro::Task<void> { co_await make(); }); };
    return {
        {"general settings", QStringLiteral("Settings"), QStringLiteral("Get General Settings"), {},
         task([] { return GVariables::settingServices()._getGeneralSettings(); })},
        {"theme", QStringLiteral("KioskTheme"), QStringLiteral("Get Kiosk Theme Settings"), {},
         task([] { return GVariables::settingServices()._getKioskThemeSettings(); })},
        {"categories", QStringLiteral("Categories"), QStringLiteral("Get Categories"), {},
         task([] { return GVariables::categoryServices().getCategories(); })},
        {"order tags", QStringLiteral("TagGroupMaps"), QStringLiteral("Get Order Tags"), {},
         task([] { return GVariables::productDetailService().getOrderTags(11); })},
        {"portions", QStringLiteral("Portions"), QStringLiteral("Get Portions"), {},
         task([] { return GVariables::productDetailService().getPortions(11); })},
        {"payment types", QStringLiteral("PaymentTypes"), QStringLiteral("Get Payment Types"), {},
         task([] { return GVariables::paymentService().getPaymentTypes(); })},
        {"ads", QStringLiteral("Ads"), QStringLiteral("Get Home Ads Settings"), {},
         task([] { return GVariables::adSettingsService().getHomeAdsSettings(); })},
        {"customer languages", QStringLiteral("CustomerLanguages"), QStringLiteral("Get Customer Languages"),
         QStringLiteral("Get Customer Languages: "), task([] { return GVariables::languageService().getCustomerLanguages(); })},
        {"all languages", QStringLiteral("Languages"), QStringLiteral("Get All Languages"), QStringLiteral("Get All Languages: "),
         task([] { return GVariables::languageService().getAllLangugaes(); })},
    };
}

}  // namespace

// QtTest runs a slot once for each row that the slot of the same name with _data has added. The
// fixture is a local of the test slot, so each row starts with a new one and a fault set for one
// row does not reach the next.
class CloudReadersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachReaderLogsItsAnswer_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<Run>("run");
        for (const Reader& r : readers()) QTest::newRow(r.name) << r.stage << r.run;
    }
    void eachReaderLogsItsAnswer() {
        QFETCH(QString, stage);
        QFETCH(Run, run);
        CloudFixture f;
        // The failure text is compared with an empty one instead of being tested for emptiness, so
        // an unexpected error shows its words in the test output.
        QCOMPARE(failureOf(run()), QString());
        const auto events = f.log->eventsWithStage(stage);
        QCOMPARE(events.size(), 1);
        QVERIFY(!events.first().error.has_value());
        // The logged request must carry the same document that the double received, so the log
        // shows what was really sent. The last document is the right one because this run is the
        // only call made on the fixture.
        QCOMPARE(Mutations::documentOf(RequestModel{.body = events.first().request}), f.cloud.documents.last());
        QVERIFY(JsonRead::parse(events.first().response.value_or(QString())).contains("data"));
    }

    void badAnswersFailClearlyAndReturnNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<Run>("run");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("logged");
        // A fault's entry holds the text its failure must contain and whether the reader logs it
        // under its own stage. An empty text accepts any failure that is not empty. GraphQL errors
        // are the exception in the last column: they reach the caller, but no event appears under
        // the reader's stage.
        const QList<std::tuple<const char*, CloudDouble::Fault, QString, bool>> faults = {
            {"graphql errors", CloudDouble::Fault::GraphqlErrors, QStringLiteral("field told to fail"), false},
            {"server error", CloudDouble::Fault::Error, QString(), true},
            {"bad body", CloudDouble::Fault::BadBody, QString(), true},
            {"dropped", CloudDouble::Fault::Drop, QString(), true},
            {"stalled", CloudDouble::Fault::Stall, QStringLiteral("TimeoutException"), true},
        };
        // Nine readers times five faults give 45 rows, titled for example "theme, stalled". The
        // fault travels as an int and is turned back into the enum in the test.
        for (const Reader& r : readers())
            for (const auto& [name, fault, failure, logged] : faults)
                QTest::addRow("%s, %s", r.name, name) << r.field << r.stage << r.prefix << r.run << int(fault) << failure << logged;
    }
    void badAnswersFailClearlyAndReturnNothing() {
        QFETCH(QString, field);
        QFETCH(QString, stage);
        QFETCH(QString, prefix);
        QFETCH(Run, run);
        QFETCH(int, fault);
        QFETCH(QString, failure);
        QFETCH(bool, logged);
        CloudFixture f;
        // The stalled rows end through this limit, so the call fails with a TimeoutException after
        // about 300 milliseconds.
        GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(300);
        f.cloud.setFault(field, CloudDouble::Fault(fault));
        const QString text = failureOf(run());
        QVERIFY(!text.isEmpty());
        // Every text starts with an empty prefix, so this check binds just the readers that have
        // one, such as "Get All Languages: ".
        QVERIFY2(text.startsWith(prefix), qPrintable(text));
        if (!failure.isEmpty()) QVERIFY2(text.contains(failure), qPrintable(text));
        const auto events = f.log->eventsWithStage(stage);
        QCOMPARE(events.size(), logged ? 1 : 0);
        if (logged) QVERIFY(events.first().error.has_value());
    }

    void aFieldOfTheWrongKindFailsTheWholeReader_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<Run>("run");
        QTest::addColumn<std::function<void(CloudDouble&)>>("spoil");
        using Spoil = std::function<void(CloudDouble&)>;
        const auto r = readers();
        // The lambda is converted to Spoil before it is streamed, because the column holds a
        // std::function and not the lambda's own type. One wrong value is enough: here the second
        // category's id is bad and the first category is intact, yet the whole call has to fail.
        QTest::newRow("category id as text") << r[2].stage << r[2].run << Spoil([](CloudDouble& c) { c.categories[1]["id"] = "two"; });
        QTest::newRow("portion price as list") << r[4].stage << r[4].run << Spoil([](CloudDouble& c) { c.portions[0]["price"] = Json::array(); });
        QTest::newRow("tag group not an object") << r[3].stage << r[3].run << Spoil([](CloudDouble& c) { c.tagGroupMaps[0]["TagGroup"] = 5; });
        QTest::newRow("ads not a list") << r[6].stage << r[6].run << Spoil([](CloudDouble& c) { c.ads = Json::object({{"a", 1}}); });
    }
    void aFieldOfTheWrongKindFailsTheWholeReader() {
        QFETCH(QString, stage);
        QFETCH(Run, run);
        QFETCH(std::function<void(CloudDouble&)>, spoil);
        CloudFixture f;
        spoil(f.cloud);
        QVERIFY(!failureOf(run()).isEmpty());
        const auto events = f.log->eventsWithStage(stage);
        // The answer is logged, then the failure to read it.
        QCOMPARE(events.size(), 2);
        QVERIFY(events.last().error.has_value());
    }

    // An answer with an object of thousands of keys is refused before it is read, with a
    // clear error; the next good answer reads as before.
    void anAnswerWithTooManyKeysIsRefusedAndTheNextIsRead() {
        CloudFixture f;
        // This is a full copy, taken before the edit below, so that the good answer can be put
        // back for the second call.
        const Json good = f.cloud.categories;
        Json wide = Json::object();
        for (int i = 0; i < 3000; ++i) wide["extra" + std::to_string(i)] = i;
        // The wide object sits deep inside the answer, in a list within a product within a
        // category, so the limit of 2000 keys has to hold for nested objects and not just for the
        // outermost one.
        f.cloud.categories[0]["Products"][0]["allergens"] = Json::array({wide});
        const QString text = failureOf(GVariables::categoryServices().getCategories());
        QVERIFY2(text.contains(QLatin1String("Refused JSON: an object in it has more than 2000 keys")), qPrintable(text));
        QVERIFY(f.log->eventsWithStage(QStringLiteral("Get Categories")).last().error.has_value());
        f.cloud.categories = good;
        // Both categories come back on the same fixture, so a refusal leaves nothing behind that
        // spoils a later call.
        QCOMPARE(waitForTask(GVariables::categoryServices().getCategories()).size(), 2);
    }

    // A large account's menu, 40 categories of 60 products, still reads whole.
    void aMenuOf2400ProductsReads() {
        CloudFixture f;
        const Json products = f.cloud.categories[0]["Products"];
        Json categories = Json::array();
        for (int c = 0; c < 40; ++c) {
            Json category = f.cloud.categories[0];
            category["id"] = c + 1;
            // Starting at 100 here, and at 1000 for the products, gives all names the same number
            // of digits, so ordering by name is the same as ordering by number. "Product 1009"
            // comes before "Product 1010", where plain 9 and 10 would swap.
            category["displayName"] = "Category " + std::to_string(100 + c);
            Json list = Json::array();
            for (int p = 0; p < 60; ++p) {
                Json product = products[0];
                // Product ids run on across the categories and do not repeat: category 0 takes 1
                // to 60, category 1 takes 61 to 120, and the last one ends at 39 * 60 + 59 + 1 =
                // 2400.
                product["id"] = c * 60 + p + 1;
                product["categoryId"] = c + 1;
                product["displayName"] = "Product " + std::to_string(1000 + p);
                list.push_back(product);
            }
            category["Products"] = list;
            categories.push_back(category);
        }
        f.cloud.categories = categories;
        const QList<CategoryModel> read = waitForTask(GVariables::categoryServices().getCategories());
        QCOMPARE(read.size(), 40);
        qsizetype total = 0;
        // A category that came back without a product list counts as zero, so a lost list shows up
        // as a total below 2400.
        for (const CategoryModel& category : read) total += category.products.value_or(QList<ProductModel>()).size();
        QCOMPARE(total, 2400);
    }

    void theAdminSecretIsChecked() {
        CloudFixture f;
        // Changing the value the double expects makes the one sent with the query wrong. The
        // failure must name the header, so that a wrong setup can be told from a network error.
        f.cloud.adminSecret = QStringLiteral("another");
        const QString text = failureOf(GVariables::categoryServices().getCategories());
        QVERIFY2(text.contains(QLatin1String("admin-secret")), qPrintable(text));
    }

    void readersBuildTheRecords() {
        CloudFixture f;
        const QList<CategoryModel> categories = waitForTask(GVariables::categoryServices().getCategories());
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[0].displayName.value_or(QString()), QStringLiteral("Burgers"));
        // Active products only, ordered by name; the category's tax department handed down.
        QCOMPARE(categories[0].products->size(), 2);
        QCOMPARE(categories[0].products->at(0).displayName.value_or(QString()), QStringLiteral("Bun"));
        QCOMPARE(categories[0].products->at(1).vatDepartment.value_or(QString()), QStringLiteral("Food"));

        const QList<OrderTagModel> tags = waitForTask(GVariables::productDetailService().getOrderTags(11));
        QCOMPARE(tags.size(), 1);
        // The tag group and its tags are optional fields reached through two arrows, so the answer
        // has to contain both before the count can be read.
        QCOMPARE(tags[0].tagGroup->tags->size(), 3);
        QCOMPARE(tags[0].tagGroup->tags->at(0).velmoName.value_or(QString()), QStringLiteral("Cheese"));

        const QList<PortionModel> portions = waitForTask(GVariables::productDetailService().getPortions(11));
        QCOMPARE(portions.size(), 2);
        QCOMPARE(portions[0].price.value_or(0), 14.5);  // "Large" before "Normal"

        const HomeAdsResponseModel ads = waitForTask(GVariables::adSettingsService().getHomeAdsSettings());
        QCOMPARE(ads.ads->size(), 2);  // the tablet's advertisement is not the kiosk's

        const PaymentTypesModel payments = waitForTask(GVariables::paymentService().getPaymentTypes());
        QCOMPARE(payments.paymentTypes->size(), 2);
        // The custom data arrives as a JSON object, not as text, so its members can be looked up
        // directly.
        QCOMPARE(JsonRead::text(payments.paymentTypes->at(1).customData.value_or(Json::object()), "TerminalIP").value_or(QString()),
                 QStringLiteral("127.0.0.1"));

        const GeneralSettingsModel general = waitForTask(GVariables::settingServices()._getGeneralSettings());
        QCOMPARE(general.currency.value_or(QString()), QStringLiteral("EUR"));
        QCOMPARE(general.vatStatus, std::optional(true));
    }

    void emptyOrMissingListsAreNotFailures() {
        CloudFixture f;
        // An empty list and a null field are both normal answers of an account that has not set
        // these things up. The calls have to succeed, and the caller sees a default model or an
        // absent value, not an empty list.
        f.cloud.settings = Json::array();
        f.cloud.themes = Json::array();
        f.cloud.ads = nullptr;
        f.cloud.customerLanguages = nullptr;
        QCOMPARE(waitForTask(GVariables::settingServices()._getGeneralSettings()), GeneralSettingsModel());
        QVERIFY(!waitForTask(GVariables::settingServices()._getKioskThemeSettings()).kioskTheme.has_value());
        QVERIFY(!waitForTask(GVariables::adSettingsService().getHomeAdsSettings()).ads.has_value());
        QVERIFY(!waitForTask(GVariables::languageService().getCustomerLanguages()).customerLanguages.has_value());
    }

    void kioskPaymentTypesNeedAnIdAndAreNeverLogged() {
        CloudFixture f;
        // Without an id the answer is an empty list and no query is sent, which the empty list of
        // documents proves. This has to be checked before the call with id 500 adds a document.
        QVERIFY(waitForTask(GVariables::kioskPaymentTypesService().getKioskPaymentTypes(std::nullopt)).isEmpty());
        QVERIFY(f.cloud.documents.isEmpty());
        const QList<PaymentTypes> types = waitForTask(GVariables::kioskPaymentTypesService().getKioskPaymentTypes(500));
        QCOMPARE(types.size(), 1);
        QCOMPARE(types[0].name.value_or(QString()), QStringLiteral("Card"));
        f.cloud.setFault(QStringLiteral("KioskPaymentTypes"), CloudDouble::Fault::Error);
        QVERIFY(!failureOf(GVariables::kioskPaymentTypesService().getKioskPaymentTypes(500)).isEmpty());
        // The loop comes after a good and a failed call, so it covers both outcomes. The two
        // stages let through are general request events; one under a stage of this reader would
        // break the rule.
        for (const LogModel& e : f.log->events) QVERIFY2(e.stage == QLatin1String("Request") || e.stage == QLatin1String("Choose Method"), qPrintable(e.stage));
    }

    void portionsOfAProductWithoutIdFailBeforeAnythingIsSent() {
        CloudFixture f;
        // A missing id is an error here, where the kiosk payment types treat it as an empty
        // result. The failure is still logged once under the reader's stage, although no query
        // left.
        QVERIFY(!failureOf(GVariables::productDetailService().getPortions(std::nullopt)).isEmpty());
        QVERIFY(f.cloud.documents.isEmpty());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("Get Portions")).size(), 1);
    }

    void aCustomerLanguageBecomesCurrent_data() {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<QString>("dineIn");
        QTest::addColumn<QString>("locale");
        QTest::newRow("first") << std::optional<QString>() << QStringLiteral("Hier opeten") << QStringLiteral("nl");
        QTest::newRow("by code") << std::optional<QString>(QStringLiteral("en")) << QStringLiteral("Eat here") << QStringLiteral("en");
        // The last two rows share the locale "en", so the text tells them apart: "Eat here" comes
        // from the cloud's English strings, "Dine In" is what remains when no customer language
        // has the code.
        QTest::newRow("unknown code") << std::optional<QString>(QStringLiteral("fr")) << QStringLiteral("Dine In") << QStringLiteral("en");
    }
    void aCustomerLanguageBecomesCurrent() {
        QFETCH(std::optional<QString>, code);
        QFETCH(QString, dineIn);
        QFETCH(QString, locale);
        CloudFixture f;
        LanguageModel model;
        model.customerLanguages = waitForTask(GVariables::languageService().getCustomerLanguages()).customerLanguages;
        // initCustomerLanguages takes the languages from the preferences in this test, so the
        // model has to be stored before the call.
        waitForTask(GVariables::spService().setLanguageModel(model));
        GVariables::settingProvider().setDeliveryType(QStringLiteral("untouched"));
        waitForTask(GVariables::languageService().initCustomerLanguages(code));
        QCOMPARE(GVariables::languageProvider().currentLanguage().dineIn, dineIn);
        QCOMPARE(GVariables::languageProvider().locale(), locale);
        // The delivery type follows the new language's dine-in text when a language was found.
        // With "fr" nothing matched, so the marker set before the call must still be there. An
        // empty code compares unequal to "fr" and so takes the other branch.
        QCOMPARE(GVariables::settingProvider().deliveryType(), code == QStringLiteral("fr") ? QStringLiteral("untouched") : dineIn);
    }

    void withoutCustomerLanguagesNothingChanges() {
        CloudFixture f;
        // No preference: the local cache (empty) is read.
        GVariables::settingProvider().setDeliveryType(QStringLiteral("untouched"));
        waitForTask(GVariables::languageService().initCustomerLanguages());
        QCOMPARE(GVariables::settingProvider().deliveryType(), QStringLiteral("untouched"));
        // The provider holds a language model after the call even though no language was found, so
        // code that asks for it afterwards gets a value.
        QVERIFY(GVariables::languageProvider().languageModel().has_value());
    }
};


// The class is declared in a source file, so the code that moc generates for its Q_OBJECT has to
// be included at the end of that same file.
KIOSK_TEST(CloudReadersTest)
#include "tst_readers.moc"
