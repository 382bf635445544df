/*
 * Checks how language records are read from their cloud form and their database row form, and how
 * they are written back. A customer language holds its own ids, a text set kept as it came, and an
 * optional nested language; the language model and the customer languages answer hold lists of
 * such records. Tests compare dumped texts where key order matters and whole models where only the
 * content does. Wrong kinds of value have to end in an AppError, while absent or null parts leave
 * the field empty.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"
#include "models/AllLanguageModel.h"
#include "models/CustomerLanguages.h"
#include "models/CustomerLanguagesModel.h"
#include "models/Language.h"
#include "models/LanguageModel.h"

#include <QTest>

using namespace RecordTest;

namespace {

// Names the conversions for the rows of aWrongKindFails. CustomerLanguages appears twice because
// fromJson and fromDb expect the nested language in different forms and so refuse different
// inputs. The results are dropped, as only the exception counts.
const QHash<QString, Reader>& readers() {
    static const QHash<QString, Reader> table{
        {"language model", [](const Json& j) { LanguageModel::fromJson(j); }},
        {"customer language", [](const Json& j) { CustomerLanguages::fromJson(j); }},
        {"customer language row", [](const Json& j) { CustomerLanguages::fromDb(j); }},
        {"language", [](const Json& j) { Language::fromJson(j); }},
        {"all language", [](const Json& j) { AllLanguageModel::fromJson(j); }},
        {"customer languages answer", [](const Json& j) { CustomerLanguagesModel::fromJson(j); }},
    };
    return table;
}

// The text set travels as a text holding one JSON object.
const QByteArray kCustomer = "{\"id\":5,\"languageId\":2,\"masterUserId\":3,\"strings\":\"{\\\"add\\\":\\\"Ajouter\\\"}\","
                             "\"Language\":{\"id\":2,\"languagecode\":\"fr\",\"languageflag\":\"fr.png\"}}";

}  // namespace

class LanguageRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsWithoutKeysAreEmpty() {
        QCOMPARE(LanguageModel::fromJson(Json::object()), LanguageModel{});
        QCOMPARE(CustomerLanguages::fromJson(Json::object()), CustomerLanguages{});
        QCOMPARE(CustomerLanguages::fromDb(Json::object()), CustomerLanguages{});
        QCOMPARE(Language::fromJson(Json::object()), Language{});
        QCOMPARE(AllLanguageModel::fromJson(Json::object()), AllLanguageModel{});
        // The answer gets an empty "data" object and not an empty record, because an answer
        // without "data" is refused.
        QVERIFY(!CustomerLanguagesModel::fromJson(json(R"({"data":{}})")).customerLanguages);
    }

    // Absent lists are written as [], so reading the result gives lists that are present but
    // empty. The model therefore does not equal the default one it started from, and the test
    // checks the lists themselves instead of comparing models.
    void aLanguageModelWithoutListsReadsBackWithEmptyLists() {
        const Json stored = LanguageModel{}.toJson();
        QCOMPARE(dumped(stored), QStringLiteral(R"({"customerLanguages":[],"allLanguages":[]})"));
        const LanguageModel back = LanguageModel::fromJson(stored);
        QVERIFY(back.customerLanguages && back.customerLanguages->isEmpty());
        QVERIFY(back.allLanguages && back.allLanguages->isEmpty());
    }

    // The lists are set in the opposite order to the one written, and the keys of the "de" entry
    // are shuffled in its input. The expected text thus shows that the order comes from toJson
    // alone.
    void aLanguageModelIsWrittenInItsFixedOrderAndReadsBack() {
        LanguageModel model;
        model.allLanguages = QList<AllLanguageModel>{AllLanguageModel::fromJson(json(R"({"languagecode":"de","languageflag":"de.png","id":4,"name":"Deutsch"})"))};
        model.customerLanguages = QList<CustomerLanguages>{CustomerLanguages::fromJson(json(kCustomer))};
        QCOMPARE(dumped(model.toJson()),
                 QStringLiteral("{\"customerLanguages\":[{\"id\":5,\"languageId\":2,\"masterUserId\":3,\"strings\":\"{\\\"add\\\":\\\"Ajouter\\\"}\","
                                "\"Language\":{\"id\":2,\"languagecode\":\"fr\",\"languageflag\":\"fr.png\"}}],"
                                "\"allLanguages\":[{\"name\":\"Deutsch\",\"id\":4,\"languageflag\":\"de.png\",\"languagecode\":\"de\"}]}"));
        QCOMPARE(LanguageModel::fromJson(model.toJson()), model);
    }

    // A missing language leaves its key out altogether, unlike the plain fields, which are written
    // as null. Reading the shorter text must give the same record again.
    void aCustomerLanguageWithoutLanguageHasNoLanguageKey() {
        CustomerLanguages customer = CustomerLanguages::fromJson(json(kCustomer));
        customer.language.reset();
        const Json stored = customer.toJson();
        QVERIFY(!stored.contains("Language"));
        QCOMPARE(dumped(stored), QStringLiteral("{\"id\":5,\"languageId\":2,\"masterUserId\":3,\"strings\":\"{\\\"add\\\":\\\"Ajouter\\\"}\"}"));
        QCOMPARE(CustomerLanguages::fromJson(stored), customer);
    }

    // The text set is stored as whatever JSON value arrives, without being unpacked or checked. A
    // text that holds an object stays a text, and an object stays an object.
    void theTextSetIsTakenAsItComes_data() {
        QTest::addColumn<QByteArray>("strings");
        QTest::newRow("text") << QByteArray("\"{\\\"add\\\":\\\"Add\\\"}\"");
        QTest::newRow("object") << QByteArray(R"({"add":"Add"})");
        QTest::newRow("number") << QByteArray("7");
    }
    void theTextSetIsTakenAsItComes() {
        QFETCH(QByteArray, strings);
        const CustomerLanguages customer = CustomerLanguages::fromJson(json(R"({"strings":)" + strings + "}"));
        // The dump has to match the input byte for byte, so the rows are written without blanks,
        // just as dumped prints them.
        QCOMPARE(dumped(*customer.strings), QString::fromUtf8(strings));
        QCOMPARE(CustomerLanguages::fromJson(customer.toJson()), customer);
    }

    // The cloud form has the key "Language" with an object in it; the row form has "language" with
    // the same object packed into a text. fromDb must unpack that text, and the two records must
    // then be equal. The strings value is a text in both forms and is not unpacked.
    void theCloudFormAndTheRowFormGiveTheSameLanguage() {
        const CustomerLanguages cloud = CustomerLanguages::fromJson(json(kCustomer));
        const Json row = json("{\"id\":5,\"languageId\":2,\"masterUserId\":3,\"strings\":\"{\\\"add\\\":\\\"Ajouter\\\"}\","
                              "\"language\":\"{\\\"id\\\":2,\\\"languagecode\\\":\\\"fr\\\",\\\"languageflag\\\":\\\"fr.png\\\"}\"}");
        QCOMPARE(CustomerLanguages::fromDb(row), cloud);
    }

    // Three ways for a row to have no language: a null column, a text holding "null", and no
    // column at all. None of them is an error.
    void aRowWithoutLanguageGivesNone_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("column null") << QByteArray(R"({"id":5,"language":null})");
        QTest::newRow("text null") << QByteArray(R"({"id":5,"language":"null"})");
        QTest::newRow("no column") << QByteArray(R"({"id":5})");
    }
    void aRowWithoutLanguageGivesNone() {
        QFETCH(QByteArray, row);
        const CustomerLanguages customer = CustomerLanguages::fromDb(json(row));
        // Shows that the rest of the row is still read when the language is absent.
        QCOMPARE(customer.id, std::optional<qint64>(5));
        QVERIFY(!customer.language);
    }

    // Keys are matched by exact case. The camel-case spellings count as unknown keys, so they
    // raise no error and simply leave the fields empty.
    void languageKeysAreLowerCase() {
        const Language language = Language::fromJson(json(R"({"id":1,"languageCode":"en","languageFlag":"en.png"})"));
        QVERIFY(!language.languagecode);
        QVERIFY(!language.languageflag);
        QCOMPARE(dumped(Language::fromJson(json(R"({"languagecode":"en","languageflag":"en.png","id":1})")).toJson()),
                 QStringLiteral(R"({"id":1,"languagecode":"en","languageflag":"en.png"})"));
    }

    void theCustomerLanguagesAnswerWrapsItsList_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");  // -1: no list
        QTest::addColumn<QString>("written");
        // Fields that are unset come out as null, but there is no "Language" key.
        QTest::newRow("one") << QByteArray(R"({"data":{"CustomerLanguages":[{"id":5}]}})") << 1
                             << R"({"data":{"CustomerLanguages":[{"id":5,"languageId":null,"masterUserId":null,"strings":null}]}})";
        QTest::newRow("empty") << QByteArray(R"({"data":{"CustomerLanguages":[]}})") << 0 << R"({"data":{"CustomerLanguages":[]}})";
        // With no list the whole envelope is left out, and the text written is just {}.
        QTest::newRow("null") << QByteArray(R"({"data":{"CustomerLanguages":null}})") << -1 << "{}";
    }
    void theCustomerLanguagesAnswerWrapsItsList() {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QString, written);
        const CustomerLanguagesModel model = CustomerLanguagesModel::fromJson(json(answer));
        QCOMPARE(bool(model.customerLanguages), count >= 0);
        // The read-back is tried only when there is a list. Without one the written text has no
        // "data", and fromJson refuses such an answer.
        if (count >= 0) {
            QCOMPARE(model.customerLanguages->size(), count);
            QCOMPARE(CustomerLanguagesModel::fromJson(model.toJson()), model);
        }
        QCOMPARE(dumped(model.toJson()), written);
    }

    // Each row gives one value of the wrong kind. The readers do not convert: "5" is no id, and
    // neither is 2.0, although it is a whole number.
    void aWrongKindFails_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("customer id as text") << "customer language" << QByteArray(R"({"id":"5"})");
        QTest::newRow("language id floating") << "customer language" << QByteArray(R"({"languageId":2.0})");
        QTest::newRow("account id as text") << "customer language" << QByteArray(R"({"masterUserId":"3"})");
        QTest::newRow("language not an object") << "customer language" << QByteArray(R"({"Language":"fr"})");
        // The reverse of the row before: the database form must be a text, so an object that the
        // cloud form would accept is refused here.
        QTest::newRow("row language not a text") << "customer language row" << QByteArray(R"({"language":{"id":1}})");
        // Being a text is not enough. "fr" is no JSON, and the next row holds valid JSON that is a
        // list, not an object.
        QTest::newRow("row language not JSON") << "customer language row" << QByteArray(R"({"language":"fr"})");
        QTest::newRow("row language a list") << "customer language row" << QByteArray(R"({"language":"[1]"})");
        QTest::newRow("row id as text") << "customer language row" << QByteArray(R"({"id":"5"})");
        QTest::newRow("language code as number") << "language" << QByteArray(R"({"languagecode":1})");
        QTest::newRow("language flag as flag") << "language" << QByteArray(R"({"languageflag":true})");
        QTest::newRow("language id as text") << "language" << QByteArray(R"({"id":"1"})");
        QTest::newRow("all-language name as number") << "all language" << QByteArray(R"({"name":1})");
        QTest::newRow("all-language id as text") << "all language" << QByteArray(R"({"id":"1"})");
        QTest::newRow("customer list not a list") << "language model" << QByteArray(R"({"customerLanguages":{}})");
        QTest::newRow("customer element not an object") << "language model" << QByteArray(R"({"customerLanguages":[1]})");
        QTest::newRow("all-language element not an object") << "language model" << QByteArray(R"({"allLanguages":["de"]})");
        QTest::newRow("answer without data") << "customer languages answer" << QByteArray(R"({"CustomerLanguages":[]})");
        // A null element is refused, although null in place of the whole list is allowed.
        QTest::newRow("answer element not an object") << "customer languages answer" << QByteArray(R"({"data":{"CustomerLanguages":[null]}})");
    }
    void aWrongKindFails() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        // Keeps a misspelt reader name from handing a default-built Reader to the check below.
        QVERIFY(readers().contains(reader));
        QVERIFY(failsWithAppError(readers().value(reader), json(input)));
    }
};

KIOSK_TEST(LanguageRecordsTest)
#include "tst_languagerecords.moc"
