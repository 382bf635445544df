/*
 * Checks how settings, themes and ads are read from a cloud answer or a database row and how they
 * are written again. Most tests parse a small JSON text, read it into a record and compare single
 * fields, the whole record or the exact written text. Slots ending in _data supply rows for the
 * slot of the same name, which Qt Test runs once per row. Several tests pin the difference between
 * absent, null, empty and wrongly typed values, because absent values are often accepted where a
 * wrong type must fail.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"
#include "models/GeneralSettingsModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/KioskThemeSettingsModel.h"
#include "models/SettingsModel.h"

#include <QTest>

using namespace RecordTest;

namespace {

// entries is the text of the whole list, brackets included: "[{}]" becomes
// {"data":{"Settings":[{}]}}. A single entry has to be put in brackets by the caller.
Json settingsAnswer(const QByteArray& entries) { return json(R"({"data":{"Settings":)" + entries + "}}"); }

// Lets a data row pick its reader by name. The records are thrown away, because the test that uses
// this table only looks at whether reading fails.
const QHash<QString, Reader>& readers() {
    static const QHash<QString, Reader> table{
        {"settings", [](const Json& j) { GeneralSettingsModel::fromJson(j); }},
        {"settings fromDb", [](const Json& j) { GeneralSettingsModel::fromDb(j); }},
        {"theme answer", [](const Json& j) { KioskThemeSettingsModel::fromJson(j); }},
        {"theme", [](const Json& j) { KioskTheme::fromJson(j); }},
        {"ad", [](const Json& j) { Ads::fromJson(j); }},
        {"ads answer", [](const Json& j) { HomeAdsResponseModel::fromJson(j); }},
    };
    return table;
}

// One complete entry without list brackets, shared by the tests for the written order and for
// reading back. Its keys are deliberately not in the order in which toJson writes them.
const QByteArray kSettings = R"({"categoryPosition":1,"createdAt":"2024-01-01","font":"Inter","id":4,"idleTimer":2,
  "logo":"media/logo.png","masterUserId":3,"currency":"EUR","currencyPosition":0,"restaurantName":"Diner",
  "updatedAt":"2024-02-01","sendReceipt":true,"vatStatus":"Included","showVatDepartment":false,"showVat":true,
  "kioskOrderTagGroups":1})";

}  // namespace

class SettingsRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anAnswerWithoutSettingsGivesAnEmptyRecord_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("empty list") << QByteArray(R"({"data":{"Settings":[]}})");
        QTest::newRow("null list") << QByteArray(R"({"data":{"Settings":null}})");
        QTest::newRow("no list") << QByteArray(R"({"data":{}})");
    }
    void anAnswerWithoutSettingsGivesAnEmptyRecord() {
        QFETCH(QByteArray, answer);
        const GeneralSettingsModel settings = GeneralSettingsModel::fromJson(json(answer));
        // A default-constructed record has no field set, so equality shows that nothing was filled
        // in. This includes the tax status, which an entry without keys does set.
        QCOMPARE(settings, GeneralSettingsModel{});
        QVERIFY(!settings.vatStatus);
    }

    void aSettingsEntryWithoutKeysHasOnlyATaxStatus() {
        GeneralSettingsModel settings = GeneralSettingsModel::fromJson(settingsAnswer("[{}]"));
        QCOMPARE(settings.vatStatus, std::optional<bool>(false));
        // The tax status is the one field that an empty entry sets. Once it is removed, equality
        // with the default record proves that no other field was touched.
        settings.vatStatus.reset();
        QCOMPARE(settings, GeneralSettingsModel{});
        QCOMPARE(KioskTheme::fromJson(Json::object()), KioskTheme{});
        QCOMPARE(KioskTheme::fromDb(Json::object()), KioskTheme{});
        QCOMPARE(Ads::fromJson(Json::object()), Ads{});
        // Unlike an entry of a cloud answer, an empty row leaves the tax status absent, so no
        // reset is needed before comparing.
        QCOMPARE(GeneralSettingsModel::fromDb(Json::object()), GeneralSettingsModel{});
    }

    // The match is exact and case-sensitive. Any other text, null or a missing key gives false and
    // not an absent value.
    void theTaxStatusIsIncludedOnlyWhenSaidSo_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("included");
        QTest::newRow("Included") << QByteArray(R"({"vatStatus":"Included"})") << true;
        QTest::newRow("Excluded") << QByteArray(R"({"vatStatus":"Excluded"})") << false;
        QTest::newRow("lower case") << QByteArray(R"({"vatStatus":"included"})") << false;
        QTest::newRow("empty") << QByteArray(R"({"vatStatus":""})") << false;
        QTest::newRow("null") << QByteArray(R"({"vatStatus":null})") << false;
        QTest::newRow("missing") << QByteArray("{}") << false;
    }
    void theTaxStatusIsIncludedOnlyWhenSaidSo() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, included);
        const GeneralSettingsModel settings = GeneralSettingsModel::fromJson(settingsAnswer("[" + entry + "]"));
        QCOMPARE(settings.vatStatus, std::optional<bool>(included));
    }

    // An absent status is written like false. After writing and reading back, the two can no
    // longer be told apart: both come back as false.
    void theTaxStatusIsWrittenAsText_data() {
        QTest::addColumn<int>("status");  // -1: absent
        QTest::addColumn<QString>("text");
        QTest::newRow("true") << 1 << "Included";
        QTest::newRow("false") << 0 << "Excluded";
        QTest::newRow("absent") << -1 << "Excluded";
    }
    void theTaxStatusIsWrittenAsText() {
        QFETCH(int, status);
        QFETCH(QString, text);
        GeneralSettingsModel settings;
        // With -1 the assignment is skipped and the optional stays empty, which is the "absent"
        // row.
        if (status >= 0) settings.vatStatus = status == 1;
        QCOMPARE(QString::fromStdString(settings.toJson()["vatStatus"].get<std::string>()), text);
    }

    // Both ways of reading must treat an empty text as no value, so the same entry is tried as a
    // cloud answer and as a row.
    void anEmptyFontOrLogoIsAbsent_data() {
        QTest::addColumn<bool>("fromDb");
        QTest::newRow("cloud") << false;
        QTest::newRow("row") << true;
    }
    void anEmptyFontOrLogoIsAbsent() {
        QFETCH(bool, fromDb);
        const Json entry = json(R"({"font":"","logo":"","currency":"EUR"})");
        // A row is read as it is, while the cloud reader expects the entry inside a list under
        // data.Settings. The entry is therefore turned back into text and wrapped.
        const GeneralSettingsModel settings =
            fromDb ? GeneralSettingsModel::fromDb(entry) : GeneralSettingsModel::fromJson(settingsAnswer("[" + QByteArray::fromStdString(entry.dump()) + "]"));
        QVERIFY(!settings.font);
        QVERIFY(!settings.logo);
        // Shows that the entry really was read. Without this check an empty record would pass the
        // two checks above.
        QCOMPARE(settings.currency, std::optional<QString>(QStringLiteral("EUR")));
    }

    // Further entries are ignored and not merged: ids 1 and 2 give a record with id 1.
    void theFirstOfTwoSettingsEntriesCounts() {
        const GeneralSettingsModel settings = GeneralSettingsModel::fromJson(settingsAnswer(R"([{"id":1},{"id":2}])"));
        QCOMPARE(settings.id, std::optional<qint64>(1));
    }

    void settingsAreWrittenInTheirFixedOrder() {
        const GeneralSettingsModel settings = GeneralSettingsModel::fromJson(settingsAnswer("[" + kSettings + "]"));
        QCOMPARE(settings.currency, std::optional<QString>(QStringLiteral("EUR")));
        // Zero is a real value here and must not be taken for an absent one.
        QCOMPARE(settings.currencyPosition, std::optional<qint64>(0));
        // Compares text, so the order of the keys counts as well as their values. The currency and
        // its position are checked separately above because the written text does not hold them.
        QCOMPARE(dumped(settings.toJson()),
                 QStringLiteral(R"({"categoryPosition":1,"createdAt":"2024-01-01","font":"Inter","id":4,"vatStatus":"Included",)"
                                R"("showVatDepartment":false,"idleTimer":2,"logo":"media/logo.png","showVat":true,"masterUserId":3,)"
                                R"("restaurantName":"Diner","updatedAt":"2024-02-01","sendReceipt":true,"kioskOrderTagGroups":1})"));
    }

    void settingsReadBackFromTheirOwnJsonButTheCurrency() {
        const GeneralSettingsModel settings = GeneralSettingsModel::fromJson(settingsAnswer("[" + kSettings + "]"));
        GeneralSettingsModel expected = settings;
        expected.currency.reset();  // not part of the written form
        expected.currencyPosition.reset();
        // toJson writes a bare entry, but fromJson expects a whole answer, so the entry is put
        // into a list under data.Settings first.
        const Json answer = Json{{"data", {{"Settings", Json::array({settings.toJson()})}}}};
        QCOMPARE(GeneralSettingsModel::fromJson(answer), expected);
    }

    void aSettingsRowGivesTheSettingsWithoutTimeStamps() {
        // Flags in a row may be numbers or JSON booleans, and the row mixes both: sendReceipt is 1
        // and showVat is false. The tax status is a flag here too, where a cloud answer has the
        // texts "Included" and "Excluded".
        const Json row = json(R"({"id":4,"masterUserId":3,"currencyPosition":0,"currency":"EUR","categoryPosition":1,"font":"Inter",
            "idleTimer":2,"logo":"/local/logo.png","restaurantName":"Diner","bannerHeight":120,"sendReceipt":1,
            "kioskOrderTagGroups":0,"vatStatus":true,"showVatDepartment":0,"showVat":false,"createdAt":"x","updatedAt":"y"})");
        const GeneralSettingsModel settings = GeneralSettingsModel::fromDb(row);
        QCOMPARE(settings.sendReceipt, std::optional<bool>(true));
        QCOMPARE(settings.vatStatus, std::optional<bool>(true));
        QCOMPARE(settings.showVatDepartment, std::optional<bool>(false));
        QCOMPARE(settings.idleTimer, std::optional<qint64>(2));
        QCOMPARE(settings.currency, std::optional<QString>(QStringLiteral("EUR")));
        // The row does hold both keys, with "x" and "y", so this shows that they are skipped and
        // not merely missing.
        QVERIFY(!settings.createdAt && !settings.updatedAt);
    }

    void aWrongKindFails_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        // The data object is required, while the list inside it is not: {"data":{}} reads as an
        // empty record in the first test of this class.
        QTest::newRow("no data") << "settings" << QByteArray(R"({"Settings":[]})");
        QTest::newRow("data not an object") << "settings" << QByteArray(R"({"data":[]})");
        QTest::newRow("settings not a list") << "settings" << QByteArray(R"({"data":{"Settings":{}}})");
        QTest::newRow("entry not an object") << "settings" << QByteArray(R"({"data":{"Settings":[1]}})");
        QTest::newRow("currency as number") << "settings" << QByteArray(R"({"data":{"Settings":[{"currency":5}]}})");
        // The same true is accepted in a row, so the two readers cannot share one rule for this
        // key.
        QTest::newRow("tax status as flag") << "settings" << QByteArray(R"({"data":{"Settings":[{"vatStatus":true}]}})");
        QTest::newRow("idle time as text") << "settings" << QByteArray(R"({"data":{"Settings":[{"idleTimer":"1"}]}})");
        QTest::newRow("receipt flag as text") << "settings" << QByteArray(R"({"data":{"Settings":[{"sendReceipt":"true"}]}})");
        QTest::newRow("row flag as text") << "settings fromDb" << QByteArray(R"({"showVat":"1"})");
        // A number works as a row flag only within its range: 0 and 1 are read as false and true,
        // and 2 fails.
        QTest::newRow("row flag out of range") << "settings fromDb" << QByteArray(R"({"showVat":2})");
        QTest::newRow("row id as text") << "settings fromDb" << QByteArray(R"({"id":"4"})");
        QTest::newRow("theme answer without data") << "theme answer" << QByteArray("{}");
        QTest::newRow("theme list not a list") << "theme answer" << QByteArray(R"({"data":{"KioskTheme":{}}})");
        QTest::newRow("theme entry not an object") << "theme answer" << QByteArray(R"({"data":{"KioskTheme":["x"]}})");
        QTest::newRow("theme colour as number") << "theme" << QByteArray(R"({"backgroundColor":255})");
        QTest::newRow("theme size as text") << "theme" << QByteArray(R"({"bannerHeight":"120"})");
        QTest::newRow("ad file as number") << "ad" << QByteArray(R"({"filename":1})");
        QTest::newRow("ad section as text") << "ad" << QByteArray(R"({"section":"0"})");
        QTest::newRow("ads answer without data") << "ads answer" << QByteArray(R"({"Ads":[]})");
        QTest::newRow("ads not a list") << "ads answer" << QByteArray(R"({"data":{"Ads":{}}})");
        // A null list is accepted and means no list, but a null element inside a list is an error.
        QTest::newRow("ad not an object") << "ads answer" << QByteArray(R"({"data":{"Ads":[null]}})");
    }
    void aWrongKindFails() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        // QHash::value returns a default-constructed Reader for an unknown name, so a typing error
        // in a row is caught here before that reader is used.
        QVERIFY(readers().contains(reader));
        QVERIFY(failsWithAppError(readers().value(reader), json(input)));
    }

    // Covers a list with one theme, a list with two, where the first one counts, and the two
    // inputs that give no theme: an empty list and null.
    void aThemeAnswerGivesItsFirstTheme_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("themeId");  // -1: no theme
        QTest::newRow("one") << QByteArray(R"({"data":{"KioskTheme":[{"id":3}]}})") << 3;
        QTest::newRow("two") << QByteArray(R"({"data":{"KioskTheme":[{"id":3},{"id":4}]}})") << 3;
        QTest::newRow("empty") << QByteArray(R"({"data":{"KioskTheme":[]}})") << -1;
        QTest::newRow("null") << QByteArray(R"({"data":{"KioskTheme":null}})") << -1;
    }
    void aThemeAnswerGivesItsFirstTheme() {
        QFETCH(QByteArray, answer);
        QFETCH(int, themeId);
        const KioskThemeSettingsModel settings = KioskThemeSettingsModel::fromJson(json(answer));
        // The id doubles as the marker, so any themeId from 0 up means that a theme must be
        // present. Without one, the written form has to be an empty object and not a data object
        // with an empty list.
        QCOMPARE(bool(settings.kioskTheme), themeId >= 0);
        if (themeId >= 0) QCOMPARE(settings.kioskTheme->id, std::optional<qint64>(themeId));
        else QCOMPARE(dumped(settings.toJson()), QStringLiteral("{}"));
    }

    void aThemeIsWrittenInItsFixedOrderAndReadsBack() {
        KioskTheme theme;
        theme.backgroundColor = QStringLiteral("FFFFFF");
        theme.backgroundType = 1;
        theme.bannerHeight = 120;
        theme.id = 3;
        theme.masterUserId = 9;
        theme.transparency = 40;
        theme.textColor = QStringLiteral("000000");
        theme.productTitleColor = QStringLiteral("112233");
        const KioskThemeSettingsModel settings{.kioskTheme = theme};
        // A field that was not set is written as null and its key is kept, so the text lists all
        // keys whatever the theme holds.
        QCOMPARE(dumped(settings.toJson()),
                 QStringLiteral(R"({"data":{"KioskTheme":[{"backgroundColor":"FFFFFF","backgroundType":1,"categoryBackgroundColor":null,)"
                                R"("categoryFontSize":null,"categoryRowCount":null,"categoryTextColor":null,"backgroundImage":null,)"
                                R"("bannerHeight":120,"defaultRenderStyle":null,"distanceBetweenCategories":null,)"
                                R"("distanceBetweenProducts":null,"distanceBetweenScreen":null,"entityBackgroundColor":null,)"
                                R"("entityTextColor":null,"id":3,"transparency":40,"masterUserId":9,"productBackgroundColor":null,)"
                                R"("productFontSize":null,"productLineRowCount":null,"productRowCount":null,"productTextColor":null,)"
                                R"("productTitleColor":"112233","slideDelay":null,"textColor":"000000"}]}})"));
        // The written form has the shape of a cloud answer, with the theme in a list under
        // data.KioskTheme, so it can be read back without wrapping. The nulls come back as absent
        // fields.
        QCOMPARE(KioskThemeSettingsModel::fromJson(settings.toJson()), settings);
        // A row uses the same keys as the written theme, so a bare theme also survives the way
        // through fromDb.
        QCOMPARE(KioskTheme::fromDb(theme.toJson()), theme);
    }

    void everyThemeFieldHasItsOwnKey() {
        // Each of the 25 keys lands in its own field: a theme with all of them set reads back whole.
        Json all = Json::object();
        qint64 n = 0;
        // Kept in a variable because items() only refers to the object. Looping over the items of
        // a temporary would leave that reference dangling.
        const Json keys = KioskTheme{}.toJson();
        for (const auto& item : keys.items()) {
            const std::string& key = item.key();
            // The kind of a field is derived from its name, so a new text field needs "Color" in
            // its key or a case of its own here. Otherwise it would be given a number.
            const bool isText = key.find("Color") != std::string::npos || key == "backgroundImage";
            // Built by append: g++ 12 at -O3 warns falsely (restrict) on "t" + std::to_string(...).
            std::string text = std::to_string(++n);
            // The running number makes each value unique, so two fields with mixed-up keys would
            // show. The first keys give backgroundColor "t1", backgroundType 2 and
            // categoryBackgroundColor "t3".
            all[key] = isText ? Json(text.insert(0, 1, 't')) : Json(n);
        }
        // Fails when a key is added to or removed from the written theme, so that this test and
        // its count are looked at again.
        QCOMPARE(all.size(), std::size_t(25));
        // all was filled in the order of toJson, so the texts match only if both the values and
        // the key order survive.
        QCOMPARE(dumped(KioskTheme::fromJson(all).toJson()), dumped(all));
    }

    void anAdFromARowHasItsFileButNoDeviceKind() {
        const Ads ad = Ads::fromJson(json(R"({"id":1,"filename":"ads/a.mp4","masterUserId":3,"createdAt":"c","savedPath":"/local/a.mp4","section":1})"));
        QCOMPARE(ad.savedPath, std::optional<QString>(QStringLiteral("/local/a.mp4")));
        QVERIFY(!ad.kioskTablet);
        // The absent device kind is written as null, and savedPath does not appear at all.
        QCOMPARE(dumped(ad.toJson()),
                 QStringLiteral(R"({"createdAt":"c","filename":"ads/a.mp4","id":1,"kioskTablet":null,"masterUserId":3,"section":1})"));
        Ads expected = ad;
        expected.savedPath.reset();  // read, never written
        QCOMPARE(Ads::fromJson(ad.toJson()), expected);
    }

    // An empty list and no list stay different when written: {"Ads":[]} against {}. The row with
    // ids 2 and 1 shows that the order of the answer is kept and not sorted.
    void anAdsAnswerKeepsItsListOrNone_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("count");  // -1: no list
        QTest::addColumn<QString>("written");
        QTest::newRow("two") << QByteArray(R"({"data":{"Ads":[{"id":2},{"id":1}]}})") << 2
                             << R"({"Ads":[{"createdAt":null,"filename":null,"id":2,"kioskTablet":null,"masterUserId":null,"section":null},)"
                                R"({"createdAt":null,"filename":null,"id":1,"kioskTablet":null,"masterUserId":null,"section":null}]})";
        QTest::newRow("empty") << QByteArray(R"({"data":{"Ads":[]}})") << 0 << R"({"Ads":[]})";
        QTest::newRow("null") << QByteArray(R"({"data":{"Ads":null}})") << -1 << "{}";
        QTest::newRow("missing") << QByteArray(R"({"data":{}})") << -1 << "{}";
    }
    void anAdsAnswerKeepsItsListOrNone() {
        QFETCH(QByteArray, answer);
        QFETCH(int, count);
        QFETCH(QString, written);
        const HomeAdsResponseModel response = HomeAdsResponseModel::fromJson(json(answer));
        QCOMPARE(bool(response.ads), count >= 0);
        if (count >= 0) QCOMPARE(response.ads->size(), count);
        // The list is written without the surrounding data object that the reader requires, so
        // this text cannot be passed to fromJson as it stands.
        QCOMPARE(dumped(response.toJson()), written);
    }

    void theSettingsPairHoldsBothHalves() {
        SettingsModel settings;
        settings.generalSettings.currency = QStringLiteral("EUR");
        // A theme with no field set still counts as present. Removing it below must make the pair
        // unequal, so equality has to tell an empty theme from no theme.
        settings.kioskThemeSettings.kioskTheme = KioskTheme{};
        SettingsModel other = settings;
        QCOMPARE(other, settings);
        other.kioskThemeSettings.kioskTheme.reset();
        QVERIFY(!(other == settings));
    }
};

KIOSK_TEST(SettingsRecordsTest)
#include "tst_settingsrecords.moc"
