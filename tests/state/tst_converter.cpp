/*
 * Exercises the Converter, which turns stored and received values into texts, colours, links, file
 * names and records. Most cases are tables or direct comparisons of an input with its result. Some
 * results also depend on state held elsewhere: the settings for the currency, the language for
 * labels, and the stored account with an environment variable for media links. Those cases set
 * that state through GVariables first, and cleanup() clears GVariables after each case.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "models/ProductModel.h"
#include "models/TagGroup.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "state/Converter.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QTest>
#include <stdexcept>

namespace {

// Either value may be absent, which is passed on as it is: an absent position is a case of its own
// and not the same as 0.
SettingsModel settings(std::optional<QString> currency, std::optional<qint64> position) {
    SettingsModel model;
    model.generalSettings.currency = std::move(currency);
    model.generalSettings.currencyPosition = position;
    return model;
}

PortionModel portion(qint64 id, std::optional<double> price) {
    PortionModel p;
    p.id = id;
    p.price = price;
    return p;
}

// The current portion is given by its id and need not be among the portions; the tests use that to
// reach the fallback.
ProductModel withPortions(std::optional<double> price, std::optional<qint64> current, QList<PortionModel> portions) {
    ProductModel p;
    p.price = price;
    p.currentPortionId = current;
    p.portions = std::move(portions);
    return p;
}

// An absent limit and a limit of 0 are both possible inputs, and both are left out of the label.
TagGroup group(std::optional<qint64> min, std::optional<qint64> max) {
    TagGroup g;
    g.min = min;
    g.max = max;
    return g;
}

}  // namespace

// Makes the optional text usable as a column type of the test tables, which pass their values
// through QVariant. The macro specialises a Qt template and so has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class ConverterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Drops settings and language after each case. Without it a currency set by one row would show
    // up in rows that expect the bare number.
    void cleanup() { GVariables::clear(); }

    // Position 0 puts the currency behind the amount and 1 puts it in front. An absent position
    // acts like 1. Without settings or without a currency the number stands alone, and an absent
    // price counts as 0.
    void moneyFromAPriceText_data() {
        QTest::addColumn<bool>("withSettings");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<int>("position");  // -1: absent
        QTest::addColumn<std::optional<QString>>("price");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> eur = QStringLiteral("EUR");
        QTest::newRow("after at 0") << true << eur << 0 << std::optional<QString>("12.5") << "12.50 EUR";
        QTest::newRow("before at 1") << true << eur << 1 << std::optional<QString>("12.5") << "EUR 12.50";
        QTest::newRow("before without position") << true << eur << -1 << std::optional<QString>("12.5") << "EUR 12.50";
        // The currency and position of a row without settings are not used; they only fill the
        // columns.
        QTest::newRow("no settings") << false << eur << 0 << std::optional<QString>("12.5") << "12.50";
        QTest::newRow("no currency") << true << std::optional<QString>() << 0 << std::optional<QString>("12.5") << "12.50";
        QTest::newRow("no price") << false << eur << 0 << std::optional<QString>() << "0.00";
        QTest::newRow("rounded") << false << eur << 0 << std::optional<QString>("3.14159") << "3.14";
        QTest::newRow("integer text") << true << eur << 1 << std::optional<QString>("7") << "EUR 7.00";
    }
    void moneyFromAPriceText() {
        QFETCH(bool, withSettings);
        QFETCH(std::optional<QString>, currency);
        QFETCH(int, position);
        QFETCH(std::optional<QString>, price);
        QFETCH(QString, expected);
        // Without this call no settings model is there at all, which is another case than a model
        // without a currency.
        if (withSettings)
            GVariables::settingProvider().setSettingsModel(
                settings(currency, position < 0 ? std::nullopt : std::optional<qint64>(position)));
        QCOMPARE(GVariables::converter().getPriceWithCurrency(price), expected);
    }

    void moneyFromAProduct() {
        const Converter& c = GVariables::converter();
        // The price is the product's own plus that of the current portion. Here the product has
        // none, so portion 2 alone gives 7.50.
        QCOMPARE(c.getPriceWithCurrency(withPortions(std::nullopt, 2, {portion(1, 5.0), portion(2, 7.5)})), "7.50");
        // No portion has id 9, so the first one is used: 1.00 + 5.00 = 6.00.
        QCOMPARE(c.getPriceWithCurrency(withPortions(1.0, 9, {portion(1, 5.0), portion(2, 7.5)})), "6.00");
        QCOMPARE(c.getPriceWithCurrency(withPortions(4.25, 1, {})), "4.25");
        // Both prices are absent and count as 0, so the result is an amount and not an error.
        QCOMPARE(c.getPriceWithCurrency(withPortions(std::nullopt, 1, {portion(1, std::nullopt)})), "0.00");
        GVariables::settingProvider().setSettingsModel(settings(QStringLiteral("TRY"), 0));
        // 2.00 + 3.25 = 5.25, and position 0 puts the currency behind it, as with a price given as
        // text.
        QCOMPARE(c.getPriceWithCurrency(withPortions(2.0, 1, {portion(1, 3.25)})), "5.25 TRY");
    }

    void aPriceTextThatIsNoNumberFails() {
        // A text that starts with digits is not read in part: the decimal comma and the currency
        // behind it make the whole text fail.
        QVERIFY_THROWS_EXCEPTION(AppError, GVariables::converter().getPriceWithCurrency(QStringLiteral("12,5 EUR")));
    }

    void errorTexts_data() {
        // An empty body selects the AppError that has only a text. Otherwise the body is parsed,
        // and ownText is what the error carries besides it.
        QTest::addColumn<QString>("body");  // JSON; empty: a plain text error
        QTest::addColumn<QString>("ownText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << "" << "Connection refused" << "Connection refused";
        // Only the first entry of the list counts, and its inner message goes before its outer
        // one. The inner key is written "Message", the outer one "message".
        QTest::newRow("inner message")
            << R"({"errors": [{"message": "outer", "innerException": {"Message": "inner"}}, {"message": "second"}]})" << ""
            << "inner";
        QTest::newRow("message only") << R"({"errors": [{"message": "outer"}]})" << "" << "outer";
        // An entry that has neither message gives the fixed word "Error".
        QTest::newRow("neither message") << R"({"errors": [{"hResult": 3}]})" << "" << "Error";
        // An inner message that is present but empty does not lead to "Error"; the error's own
        // text is taken.
        QTest::newRow("empty inner message falls back to own text")
            << R"({"errors": [{"innerException": {"Message": ""}}]})" << "Request failed" << "Request failed";
        QTest::newRow("errors as text") << R"({"errors": "Token expired"})" << "" << "Token expired";
        QTest::newRow("empty list") << R"({"errors": []})" << "Bad answer" << "Bad answer";
        // A value of an unexpected kind must not make the conversion itself fail, since it runs
        // while another error is being shown. The own text is used instead.
        QTest::newRow("wrong kind inside") << R"({"errors": [{"message": 5}]})" << "Bad answer" << "Bad answer";
        QTest::newRow("list of texts") << R"({"errors": ["a"]})" << "Bad answer" << "Bad answer";
        QTest::newRow("empty errors text") << R"({"errors": ""})" << "Bad answer" << "Bad answer";
        // Without "errors" and without an own text the body is all there is to show. It is written
        // out compactly, so the blank after the colon is gone.
        QTest::newRow("no own text: the body written out") << R"({"code": 7})" << "" << R"({"code":7})";
    }
    void errorTexts() {
        QFETCH(QString, body);
        QFETCH(QString, ownText);
        QFETCH(QString, expected);
        const Converter& c = GVariables::converter();
        const AppError error = body.isEmpty() ? AppError(ownText) : AppError(JsonRead::parse(body), ownText);
        QCOMPARE(c.convertErrorText(error), expected);
        // The same error wrapped in an exception_ptr has to give the same text, because callers
        // may hold either form.
        QCOMPARE(c.convertErrorText(std::make_exception_ptr(error)), expected);
    }

    void errorTextsOfOtherValues() {
        const Converter& c = GVariables::converter();
        // An exception of another type gives its what() text.
        QCOMPARE(c.convertErrorText(std::make_exception_ptr(std::runtime_error("disk full"))), QStringLiteral("disk full"));
        // A JSON string is shown without its quotation marks, while an object without "errors" is
        // written out as JSON.
        QCOMPARE(c.convertErrorText(Json("plain")), QStringLiteral("plain"));
        QCOMPARE(c.convertErrorText(Json::parse(R"({"errors": [{"message": "m"}]})")), QStringLiteral("m"));
        QCOMPARE(c.convertErrorText(Json::parse(R"({"a": 1, "b": "x"})")), QStringLiteral(R"({"a":1,"b":"x"})"));
    }

    void placeholders() {
        const Converter& c = GVariables::converter();
        // Each occurrence of the marker is replaced, not only the first, and a text without a
        // marker comes back unchanged.
        QCOMPARE(c.convertValueFromString(QStringLiteral("#t items, #t left"), QStringLiteral("3")), "3 items, 3 left");
        QCOMPARE(c.convertValueFromString(QStringLiteral("no marker"), QStringLiteral("3")), "no marker");
        QCOMPARE(c.convertMinMaxTagRequiredText(2, QStringLiteral("Sauces"), QStringLiteral("Pick {qty} from {groupName} ({qty})")),
                 "Pick 2 from Sauces (2)");
        // The quantity goes in first, so a group named like the marker keeps its name.
        QCOMPARE(c.convertMinMaxTagRequiredText(1, QStringLiteral("{qty}"), QStringLiteral("{groupName}: {qty}")), "{qty}: 1");
    }

    void turkishLetterFolding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << QStringLiteral("Şeker Çay") << "Seker Cay";
        // Six letters in both cases, each replaced by one plain letter. The dotless ı and the
        // dotted İ both lose their difference and become i and I.
        QTest::newRow("all twelve") << QStringLiteral("çÇğĞıİöÖşŞüÜ") << "cCgGiIoOsSuU";
        // Only the Turkish letters are folded. Other accented letters stay, so the result is not
        // plain ASCII in general.
        QTest::newRow("other letters stay") << QStringLiteral("Käse née ß") << QStringLiteral("Käse née ß");
        QTest::newRow("mixed") << QStringLiteral("Döner 2× İçli köfte") << QStringLiteral("Doner 2× Icli kofte");
    }
    void turkishLetterFolding() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GVariables::converter().convertUtf8ToLatin1(text), expected);
    }

    void descriptionCleanUp() {
        // The sequence |#| becomes a quotation mark and #{} is removed. The blanks around them
        // stay, so "salad#{} with" keeps its single blank.
        QCOMPARE(GVariables::converter().htmlStringDecode(QStringLiteral("A |#|fresh|#| salad#{} with #{}herbs")),
                 QStringLiteral("A \"fresh\" salad with herbs"));
    }

    // Takes exactly six hexadecimal digits without a prefix, in either case, and makes the colour
    // opaque: "00a0ff" becomes 0xFF00A0FF.
    void colours() {
        const Converter& c = GVariables::converter();
        QCOMPARE(c.getColorFromHex(QStringLiteral("FF0000")), std::optional<QColor>(QColor(255, 0, 0, 255)));
        QCOMPARE(c.getColorFromHex(QStringLiteral("00a0ff"))->rgba(), 0xFF00A0FFu);
        QVERIFY(!c.getColorFromHex(std::nullopt));
        // Each text breaks the rule in its own way: empty, too short, too long, wrong letters, or
        // a prefix. "0xFF00" has the right length but x is no hexadecimal digit. They give no
        // colour and do not throw.
        for (const char* bad : {"", "12345", "1234567", "GG0000", "#FF0000", "0xFF00"})
            QVERIFY2(!c.getColorFromHex(QString::fromLatin1(bad)), bad);
    }

    void tagIds() {
        const Converter& c = GVariables::converter();
        Tags a, b, none;
        a.id = 9;
        b.id = 3;
        // The ids come back sorted: 9 and 3 go in, 3 and 9 come out.
        QCOMPARE(c.getTagIdsFromTagList({a, b}), (QList<qint64>{3, 9}));
        // A tag without an id makes the whole call fail. Leaving it out would give a shorter list
        // that looks complete.
        QVERIFY_THROWS_EXCEPTION(AppError, c.getTagIdsFromTagList({a, none}));
    }

    // The name is what follows the last slash and the folder what precedes the first:
    // "products/12/burger.jpg" gives "burger.jpg" and "products", and the 12 in between is in
    // neither. Without a slash both are the whole text. A name that cannot be used as a plain file
    // name is refused, while the folder is returned even then.
    void fileNamesFromCloudPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");  // "!": refused
        QTest::addColumn<QString>("folder");
        QTest::newRow("nested") << "products/12/burger.jpg" << "burger.jpg" << "products";
        QTest::newRow("bare") << "burger.jpg" << "burger.jpg" << "burger.jpg";
        QTest::newRow("trailing slash") << "products/" << "!" << "products";
        QTest::newRow("empty") << "" << "!" << "";
        // The names of the current and the parent folder would lead out of the place where the
        // file belongs, so they are refused like an empty name.
        QTest::newRow("dot dot") << "products/.." << "!" << "products";
        QTest::newRow("dot") << "products/." << "!" << "products";
        // Windows takes a backslash as a separator, so the part after the last slash could still
        // climb to other folders.
        QTest::newRow("backslash") << "products/..\\..\\startup.bat" << "!" << "products";
        // Windows drops blanks and dots at the end of a name, so such a name would end up as
        // another file than the one asked for.
        QTest::newRow("trailing blank") << "products/burger.jpg " << "!" << "products";
        QTest::newRow("trailing dot") << "products/burger.jpg." << "!" << "products";
        QTest::newRow("dot dot blank") << "products/.. " << "!" << "products";
        QTest::newRow("three dots") << "products/..." << "!" << "products";
        QTest::newRow("drive") << "C:" << "!" << "C:";
        // On NTFS a colon in a name addresses a separate stream of the file.
        QTest::newRow("stream") << "products/burger.jpg:hidden" << "!" << "products";
        QTest::newRow("newline") << "products/burger\n.jpg" << "!" << "products";
        QTest::newRow("line separator") << "products/burger\u2028.jpg" << "!" << "products";
        QTest::newRow("reserved character") << "products/burger?.jpg" << "!" << "products";
        // Windows reserves such names for devices, in upper or lower case and also with an
        // extension. What counts is the part before the first dot, without blanks at its end.
        QTest::newRow("device") << "products/CON" << "!" << "products";
        QTest::newRow("device with an extension") << "products/lpt1.tar.gz" << "!" << "products";
        QTest::newRow("device with a blank") << "products/aux .png" << "!" << "products";
        // Only a single digit after COM makes a device name, so COM10 is an ordinary file.
        QTest::newRow("no device") << "products/COM10.png" << "COM10.png" << "products";
        QTest::newRow("a blank inside") << "products/big burger .jpg" << "big burger .jpg" << "products";
        QTest::newRow("a leading dot") << "products/.hidden.png" << ".hidden.png" << "products";
    }
    void fileNamesFromCloudPaths() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        const Converter& c = GVariables::converter();
        // "!" marks a row whose name must be refused; it is compared here and never handed to the
        // converter.
        if (name == "!")
            QVERIFY_THROWS_EXCEPTION(AppError, c.getFileNameFromFilePath(path));
        else
            QCOMPARE(c.getFileNameFromFilePath(path), std::optional<QString>(name));
        QCOMPARE(c.getFileFolderFromFilePath(path), std::optional<QString>(folder));
        // An absent path gives an absent result and does not throw, unlike an empty path when the
        // name is asked for.
        QVERIFY(!c.getFileNameFromFilePath(std::nullopt) && !c.getFileFolderFromFilePath(std::nullopt));
    }

    void mediaLinks() {
        // Has to come before the preferences are opened: it moves Qt's standard folders to test
        // locations, so that the user's own settings stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        SPService& prefs = GVariables::spService();
        QCoro::waitFor(prefs.init());
        // The store lies on disk, so an earlier run that stopped halfway may have left an account
        // behind.
        prefs.remove(QStringLiteral("masterUserId"));
        const Converter& c = GVariables::converter();
        qputenv("KIOSK_MEDIA_IMAGEBASEURL", "https://media.example.test/kiosk");
        QVERIFY_THROWS_EXCEPTION(AppError, c.getImageLinkFromPath(QStringLiteral("a.jpg")));  // no account yet
        prefs.setValue(QStringLiteral("masterUserId"), 42);
        // The link is the base address, the account id and the path, joined by single slashes.
        QCOMPARE(c.getImageLinkFromPath(QStringLiteral("products/a.jpg")),
                 QStringLiteral("https://media.example.test/kiosk/42/products/a.jpg"));
        // A slash at the end of the base address does not lead to a double one.
        qputenv("KIOSK_MEDIA_IMAGEBASEURL", "https://media.example.test/kiosk/");
        QCOMPARE(c.getImageLinkFromPath(QStringLiteral("a.jpg")), QStringLiteral("https://media.example.test/kiosk/42/a.jpg"));
        // The account is still stored at this point, so the failure comes from the empty base
        // address alone.
        qputenv("KIOSK_MEDIA_IMAGEBASEURL", "");
        QVERIFY_THROWS_EXCEPTION(AppError, c.getImageLinkFromPath(QStringLiteral("a.jpg")));
        // The environment and the store on disk outlive the clear() in cleanup(), so both are put
        // back by hand.
        qunsetenv("KIOSK_MEDIA_IMAGEBASEURL");
        prefs.remove(QStringLiteral("masterUserId"));
    }

    void printerRecords() {
        const Converter& c = GVariables::converter();
        // The fields are name, vendor id, product id and address. The absent product id is written
        // as null and not left out, and it is read back as absent.
        const UsbPrinterDevice printer{QStringLiteral("TM-T20"), QStringLiteral("1208"), std::nullopt, QStringLiteral("/dev/x")};
        const Json json = c.getJsonFromPrinterDevice(printer);
        QCOMPARE(JsonRead::dump(json), QStringLiteral(R"({"name":"TM-T20","vendorId":"1208","productId":null,"address":"/dev/x"})"));
        QCOMPARE(c.getPrinterDeviceFromJson(json), std::optional<UsbPrinterDevice>(printer));
        // Only the name is required. A record without one, or with a name that is no text, fails.
        QCOMPARE(c.getPrinterDeviceFromJson(Json::parse(R"({"name": "P"})"))->name, QStringLiteral("P"));
        QVERIFY(!c.getPrinterDeviceFromJson(std::nullopt));
        QVERIFY_THROWS_EXCEPTION(AppError, c.getPrinterDeviceFromJson(Json::parse(R"({"vendorId": "1"})")));
        QVERIFY_THROWS_EXCEPTION(AppError, c.getPrinterDeviceFromJson(Json::parse(R"({"name": 5})")));
    }

    void tagGroupLabels() {
        const Converter& c = GVariables::converter();
        // A limit of 0 or an absent one is left out, and when neither limit remains the label is
        // empty, without brackets.
        QCOMPARE(c.getTagGroupMaxMinValue(group(1, 3)), QStringLiteral("(min:1 max:3)"));
        QCOMPARE(c.getTagGroupMaxMinValue(group(0, 2)), QStringLiteral("(max:2)"));
        QCOMPARE(c.getTagGroupMaxMinValue(group(2, std::nullopt)), QStringLiteral("(min:2)"));
        QCOMPARE(c.getTagGroupMaxMinValue(group(0, 0)), QString());
        QCOMPARE(c.getTagGroupMaxMinValue(std::nullopt), QString());
        LanguageModel languages;
        CustomerLanguages turkish;
        turkish.language = Language{.languagecode = QStringLiteral("tr")};
        // The strings are a JSON text value that itself contains JSON, and not an object: the
        // std::string constructor stores the text without parsing it.
        turkish.strings = Json(std::string(R"({"min": "En Az", "max": "En Çok"})"));
        languages.customerLanguages = QList<CustomerLanguages>{turkish};
        // The languages go in first, because the current one is then chosen among them by its
        // code.
        GVariables::languageProvider().setLanguageModel(languages);
        GVariables::languageProvider().setCurrentLanguageModel(QStringLiteral("tr"));
        // The words come from the current language and are put in lower case: "En Az" becomes "en
        // az". Before a language was set, the label used "min" and "max".
        QCOMPARE(c.getTagGroupMaxMinValue(group(1, 3)), QStringLiteral("(en az:1 en çok:3)"));
    }

    void tokenExpiry() {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const qint64 expiry = GVariables::converter().getCurrentTimeTokenExpireUnixTimeStamp();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // 85800 seconds are 23 hours and 50 minutes, ten minutes short of a day. The result is in
        // milliseconds. The clock is read before and after the call, so the check holds however
        // long the call takes.
        QVERIFY(expiry >= before + 85800 * 1000 && expiry <= after + 85800 * 1000);
    }
};

KIOSK_TEST(ConverterTest)
#include "tst_converter.moc"
