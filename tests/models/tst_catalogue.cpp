/*
 * Checks the catalogue of 125 interface texts on its way from the table to the screen. A table
 * entry ties together a field name, a JSON key, an English default and a pointer to the model's
 * member, so most tests loop over the table and compare it with a CurrentLanguageModel. A model
 * built without JSON shows English, while one read from JSON shows the key wherever the text set
 * has no usable value. The last tests pass models on to LanguageTexts and follow the change into
 * QML bindings.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "models/CurrentLanguageModel.h"
#include "models/LanguageTexts.h"
#include "state/LanguageProvider.h"
#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Searches the table from the front by field name, not by JSON key. The reference points to the
// table's own entry, so the entries have to outlive the call.
const CurrentLanguageText& textOf(const char* field) {
    for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
        if (qstrcmp(text.field, field) == 0) return text;
    // A misspelled field name in a test aborts the whole run here. qFatal() does not return, so no
    // value is needed after the loop.
    qFatal("no catalogue text %s", field);
}

// The entry's member is a pointer to a QString member, and .* applies it to the given model. This
// is how a name known only at run time reaches a struct field.
QString read(const CurrentLanguageModel& model, const char* field) { return model.*textOf(field).member; }

Json parsed(const char* text) { return JsonRead::parse(QByteArray(text)); }

}  // namespace

// The slots go from the table itself, through defaults and JSON reading, to the QML side. The
// number 125 is written out in several of them, so a new text means changing each of those places.
class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixed positions at the front, at 9, at 95 and at the back catch an entry that was inserted,
    // removed or moved, even when the total stays the same.
    void theListHoldsEachTextOnceInFieldOrder() {
        const auto& all = CurrentLanguageTexts::all();
        QCOMPARE(all.size(), std::size_t(125));
        QCOMPARE(QLatin1String(all.front().field), QLatin1String("messageServerAddress"));
        QCOMPARE(QLatin1String(all[9].field), QLatin1String("okText"));
        QCOMPARE(QLatin1String(all[95].field), QLatin1String("minTagRequiredError"));
        QCOMPARE(QLatin1String(all.back().field), QLatin1String("messageServerConnectionErrorDescription"));

        // Sets drop duplicates, so a size of 125 after 125 inserts proves that no field name and
        // no key occurs twice.
        QSet<QString> fields, keys;
        QStringList differing;
        for (const CurrentLanguageText& text : all) {
            fields.insert(QLatin1String(text.field));
            keys.insert(QLatin1String(text.key));
            // Collects pairs as "field=key" in table order, so the expected list below depends on
            // that order as well.
            if (qstrcmp(text.field, text.key) != 0) differing << QLatin1String(text.field) + QLatin1Char('=') + QLatin1String(text.key);
        }
        QCOMPARE(fields.size(), 125);
        QCOMPARE(keys.size(), 125);
        // The extra parentheses keep the macro from splitting the braced list at its commas. The
        // blank at the end of the last pair belongs to the key.
        QCOMPARE(differing, (QStringList{QStringLiteral("appWillCloseDoYouWantToContinue=doYouWantToContinue"),
                                         QStringLiteral("continueKey=continue"),
                                         QStringLiteral("minTagRequiredError=minTagRequiredError ")}));
    }

    // Each entry's field reads the entry's default: the list and the struct agree everywhere.
    void everyFieldStartsAsItsEnglishDefault() {
        // No JSON is involved here, so the values come from the struct's own initialisers, which
        // have to repeat the table's defaults.
        const CurrentLanguageModel english;
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
            QCOMPARE(english.*text.member, QString::fromUtf8(text.english));
    }

    // These texts are written out by hand instead of being taken from the table, so a change made
    // in both table and struct still shows up. They are compared character for character,
    // including line breaks and placeholders such as {qty} and #t.
    void englishDefaults_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("english");
        const auto row = [](const char* field, const char* english) { QTest::newRow(field) << QString::fromLatin1(field) << QString::fromUtf8(english); };
        row("okText", "OK");
        row("sessionEnding", "Session is Ending\nThe entire basket will be cleared.");
        row("plometWork", "Plomet only works on 7 inch and above tablet devices.");
        row("appWillCloseDoYouWantToContinue", "The application will be closed. Do you want to continue?");
        row("continueKey", "Continue");
        row("minTagRequiredError", "You must select at least {qty} from {groupName}");
        row("enterHintMessage", "Please enter the #t");
        row("kitchenConnectionErrorMessageAfterPayment",
            "Payment was successfully received but the kitchen could not be contacted. Please apply to the cashier with your receipt (Ticket Number #t)");
        row("messageServerConnectionErrorDescription", "Connection Attempt...\nPlease call a staff if this occures.");
        row("changeDeliveryTyoe", "Change Delivery Type");
        row("tryAgain", "A problem occured, please try again later.");
        row("gettigPortionsAndOrderTags", "Getting Portions and Order Tags");
        row("paymentUnsuccessfull", "Payment Unsuccessfull");
        row("products", "Product");
        row("downloadSettings", "Download Settings From Web");
        row("velmoPOSKioskApp", "VelmoPOS Plomet App");
        row("selectLanguage", "SELECT A LANGUAGE");
        row("min", "min");
        row("max", "Max");
        row("remove", "remove");
        row("attention", "Attention!");
        row("yes", "Yes");
        row("no", "No");
        row("areYouSureCloseWindow", "Are you sure you want to close this window?");
    }
    void englishDefaults() {
        QFETCH(QString, field);
        QFETCH(QString, english);
        TestWorld registry;
        // name owns the bytes that constData() points to, so it has to live through both
        // comparisons.
        const QByteArray name = field.toLatin1();
        QCOMPARE(read(CurrentLanguageModel{}, name.constData()), english);
        // The provider must start with the same English text as a fresh model, before any
        // catalogue is set.
        QCOMPARE(read(GVariables::languageProvider().currentLanguage(), name.constData()), english);
    }

    void textsCanBeGivenByName() {
        // Naming members like this works only while the model is an aggregate, so giving it a
        // constructor would break this. C++ also wants the names in declaration order, which puts
        // okText before no. Members left out, such as yes, keep their English default.
        const CurrentLanguageModel model{.okText = QStringLiteral("Tamam"), .no = QStringLiteral("Hayır")};
        QCOMPARE(model.okText, QStringLiteral("Tamam"));
        QCOMPARE(model.no, QStringLiteral("Hayır"));
        QCOMPARE(model.yes, QStringLiteral("Yes"));
    }

    // Reading an empty object is not the same as building a model without JSON: okText becomes
    // "okText" here, not "OK". What is shown is the key and not the field name, so continueKey
    // reads "continue".
    void anEmptyTextSetShowsEveryKey() {
        const CurrentLanguageModel model = CurrentLanguageModel::fromJson(Json::object());
        QCOMPARE(model.okText, QStringLiteral("okText"));
        QCOMPARE(model.appWillCloseDoYouWantToContinue, QStringLiteral("doYouWantToContinue"));
        QCOMPARE(model.continueKey, QStringLiteral("continue"));
        QCOMPARE(model.minTagRequiredError, QStringLiteral("minTagRequiredError"));
        // trimmed() matters for "minTagRequiredError ", whose blank at the end is part of the key
        // but is not shown.
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
            QCOMPARE(model.*text.member, QString::fromLatin1(text.key).trimmed());
    }

    void aValueUnderTheKey_data() {
        QTest::addColumn<QByteArray>("textSet");
        QTest::addColumn<QString>("okText");
        // An empty text, null, an empty list and an empty object are all treated like a missing
        // key, so the key is shown and no error is raised.
        QTest::newRow("empty text") << QByteArray(R"({"okText": ""})") << QStringLiteral("okText");
        QTest::newRow("null") << QByteArray(R"({"okText": null})") << QStringLiteral("okText");
        QTest::newRow("empty list") << QByteArray(R"({"okText": []})") << QStringLiteral("okText");
        QTest::newRow("empty object") << QByteArray(R"({"okText": {}})") << QStringLiteral("okText");
        QTest::newRow("text") << QByteArray(R"({"okText": "Tamam"})") << QStringLiteral("Tamam");
        QTest::newRow("blanks and breaks kept") << QByteArray(R"({"okText": "  Ta\nmam "})") << QStringLiteral("  Ta\nmam ");
        // Emptiness is judged without trimming, so a single blank counts as a real text and
        // replaces the key.
        QTest::newRow("one blank is not empty") << QByteArray(R"({"okText": " "})") << QStringLiteral(" ");
        QTest::newRow("non-latin text") << QByteArray(R"({"okText": "Tamam ✓ ğüşıöç"})") << QStringLiteral("Tamam ✓ ğüşıöç");
        // No raw string here: moc reads a "#" inside one as a directive and skips the whole file.
        QTest::newRow("placeholders kept") << QByteArray("{\"okText\": \"{qty} #t\"}") << QStringLiteral("{qty} #t");
        // Keys are matched with upper and lower case kept apart, so neither spelling fills okText.
        QTest::newRow("field name of another key") << QByteArray(R"({"OKTEXT": "x", "oktext": "y"})") << QStringLiteral("okText");
    }
    void aValueUnderTheKey() {
        QFETCH(QByteArray, textSet);
        QFETCH(QString, okText);
        const CurrentLanguageModel model = CurrentLanguageModel::fromJson(JsonRead::parse(textSet));
        QCOMPARE(model.okText, okText);
        QCOMPARE(model.yes, QStringLiteral("yes"));  // the others still show their keys
    }

    // The three keys that differ from their fields are matched exactly, nothing else.
    void onlyTheExactKeysFillTheTexts() {
        // Three of these keys are the field names and the fourth has a blank too many in front.
        // The lookup does not trim, although the key is trimmed when it is shown in place of a
        // text.
        const CurrentLanguageModel wrongKeys = CurrentLanguageModel::fromJson(parsed(
            R"({"minTagRequiredError": "a", "continueKey": "b", "appWillCloseDoYouWantToContinue": "c", " minTagRequiredError ": "d"})"));
        QCOMPARE(wrongKeys.minTagRequiredError, QStringLiteral("minTagRequiredError"));
        QCOMPARE(wrongKeys.continueKey, QStringLiteral("continue"));
        QCOMPARE(wrongKeys.appWillCloseDoYouWantToContinue, QStringLiteral("doYouWantToContinue"));

        const CurrentLanguageModel rightKeys = CurrentLanguageModel::fromJson(
            parsed(R"({"minTagRequiredError ": "En az {qty} {groupName}", "continue": "Devam", "doYouWantToContinue": "Kapansın mı?"})"));
        QCOMPARE(rightKeys.minTagRequiredError, QStringLiteral("En az {qty} {groupName}"));
        QCOMPARE(rightKeys.continueKey, QStringLiteral("Devam"));
        QCOMPARE(rightKeys.appWillCloseDoYouWantToContinue, QStringLiteral("Kapansın mı?"));
    }

    // A full text set: every field takes the value of its own key.
    void aFullTextSetFillsEveryField() {
        Json textSet = Json::object();
        // Each value carries its field's name, so a field that read another one's key would show
        // the wrong name. For example, the key "continue" holds "tr:continueKey". std::string is
        // needed because two char pointers cannot be added.
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) textSet[text.key] = std::string("tr:") + text.field;
        const CurrentLanguageModel model = CurrentLanguageModel::fromJson(textSet);
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
            QCOMPARE(model.*text.member, QStringLiteral("tr:") + QLatin1String(text.field));
    }

    // Keys no screen shows are checked and then dropped; other keys are ignored whatever they hold.
    void unusedAndUnknownKeysChangeNothing() {
        // The baseline is a model read from an empty object, not a default one, because the texts
        // missing from the set below show their keys and not English.
        const CurrentLanguageModel keysOnly = CurrentLanguageModel::fromJson(Json::object());
        // The values 5 and {"a": 1} would be refused under okText; they pass here because their
        // keys are unknown.
        const CurrentLanguageModel model = CurrentLanguageModel::fromJson(
            parsed(R"({"waiter": "Garson", "number1": "", "maxTagRequiredError": null, "home": [], "somethingElse": 5, "x": {"a": 1}})"));
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) QCOMPARE(model.*text.member, keysOnly.*text.member);
    }

    // Anything that is neither a text nor empty is refused. 0 and false do not count as empty, and
    // [""] is a list with one element, so it fails where [] is accepted.
    void aValueThatIsNotATextFails_data() {
        QTest::addColumn<QByteArray>("textSet");
        QTest::addColumn<QString>("key");
        QTest::newRow("integer") << QByteArray(R"({"okText": 42})") << QStringLiteral("okText");
        QTest::newRow("zero") << QByteArray(R"({"okText": 0})") << QStringLiteral("okText");
        QTest::newRow("real") << QByteArray(R"({"okText": 1.5})") << QStringLiteral("okText");
        QTest::newRow("true") << QByteArray(R"({"okText": true})") << QStringLiteral("okText");
        QTest::newRow("false") << QByteArray(R"({"okText": false})") << QStringLiteral("okText");
        QTest::newRow("list") << QByteArray(R"({"okText": ["OK"]})") << QStringLiteral("okText");
        QTest::newRow("list of empty text") << QByteArray(R"({"okText": [""]})") << QStringLiteral("okText");
        QTest::newRow("object") << QByteArray(R"({"okText": {"en": "OK"}})") << QStringLiteral("okText");
        QTest::newRow("last text") << QByteArray(R"({"messageServerConnectionErrorDescription": 1})")
                                   << QStringLiteral("messageServerConnectionErrorDescription");
        // The message has to quote the key together with its blank; a trimmed key would not match
        // between the quotes.
        QTest::newRow("key with blank") << QByteArray(R"({"minTagRequiredError ": 2})") << QStringLiteral("minTagRequiredError ");
        QTest::newRow("continue") << QByteArray(R"({"continue": true})") << QStringLiteral("continue");
        QTest::newRow("unused number1") << QByteArray(R"({"number1": 1})") << QStringLiteral("number1");
        // A good okText does not save the set: a key that fills no field is still checked for its
        // kind.
        QTest::newRow("unused maxTagRequiredError") << QByteArray(R"({"okText": "OK", "maxTagRequiredError": false})")
                                                    << QStringLiteral("maxTagRequiredError");
    }
    void aValueThatIsNotATextFails() {
        QFETCH(QByteArray, textSet);
        QFETCH(QString, key);
        // Written as a try block because the error's text is needed afterwards. QFAIL records the
        // failure and returns, so an accepted set does not slip through.
        try {
            CurrentLanguageModel::fromJson(JsonRead::parse(textSet));
            QFAIL("the text set was accepted");
        } catch (const AppError& error) {
            QVERIFY2(error.text().contains(QStringLiteral("\"") + key + QStringLiteral("\"")), qPrintable(error.text()));  // names the bad key
        }
    }

    void aTextSetThatIsNotAnObjectFails_data() {
        QTest::addColumn<QByteArray>("textSet");
        // The rows are all valid JSON, so the refusal comes from the model and not from the
        // parser. An object inside a list is not unwrapped.
        QTest::newRow("list") << QByteArray(R"([{"okText": "OK"}])");
        QTest::newRow("text") << QByteArray(R"("okText")");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("number") << QByteArray("7");
    }
    void aTextSetThatIsNotAnObjectFails() {
        QFETCH(QByteArray, textSet);
        QVERIFY_THROWS_EXCEPTION(AppError, CurrentLanguageModel::fromJson(JsonRead::parse(textSet)));
    }

    void theQmlTextsShowTheCatalogue() {
        LanguageTexts texts;
        QStringList fields;
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all()) fields << QLatin1String(text.field);
        QStringList keys = texts.keys();
        // Both lists are sorted because the order of keys() need not be the table's. Equal sorted
        // lists then mean that no name is missing, extra or doubled.
        keys.sort();
        fields.sort();
        QCOMPARE(keys, fields);
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
            QCOMPARE(texts.value(QLatin1String(text.field)).toString(), QString::fromUtf8(text.english));

        // The spy has to be attached before setModel(), or the signal would be missed. One signal
        // is expected for the whole catalogue, not one for each text.
        QSignalSpy changed(&texts, &LanguageTexts::changed);
        const CurrentLanguageModel turkish = CurrentLanguageModel::fromJson(parsed(R"({"okText": "Tamam"})"));
        texts.setModel(turkish);
        QCOMPARE(changed.size(), 1);
        // The new set holds okText alone, so the other 124 entries must change from English to
        // their keys; none may keep an old value.
        for (const CurrentLanguageText& text : CurrentLanguageTexts::all())
            QCOMPARE(texts.value(QLatin1String(text.field)).toString(), turkish.*text.member);
        // Setting a model replaces values and adds no names.
        QCOMPARE(texts.count(), 125);
    }

    // Bindings follow a new catalogue; a write from QML leaves the text and adds nothing.
    void qmlBindingsFollowAndCannotWrite() {
        // Locals are destroyed in reverse order, so object goes before component and engine, and
        // registry goes last. Keep this order when adding more.
        TestWorld registry;
        LanguageProvider& provider = GVariables::languageProvider();
        // QML reaches the texts through the property and C++ through texts(), so both must lead to
        // the same object. The cast gives QCOMPARE two operands of one type.
        QCOMPARE(provider.property("texts").value<QObject*>(), static_cast<QObject*>(&provider.texts()));

        QQmlEngine engine;
        // Must come before create(), since the bindings look up "language" when they are first
        // evaluated.
        engine.rootContext()->setContextProperty(QStringLiteral("language"), &provider);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Item {
                property string ok: language.texts.okText
                property string session: language.texts.sessionEnding
                function tryWrite() { language.texts.okText = "hacked"; language.texts.extra = "x" }
            })",
                          QUrl());
        // create() gives the caller ownership and returns null when the QML has errors, which the
        // next check reports.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("OK"));
        QCOMPARE(object->property("session").toString(), QStringLiteral("Session is Ending\nThe entire basket will be cleared."));

        // The model is replaced inside the same LanguageTexts object, so the existing bindings
        // update without being built again. sessionEnding is not in the new set, so its binding
        // changes from English to the key.
        provider.texts().setModel(CurrentLanguageModel::fromJson(parsed(R"({"okText": "Tamam"})")));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("Tamam"));
        QCOMPARE(object->property("session").toString(), QStringLiteral("sessionEnding"));

        // The QML function is called by name through the meta-object. It covers two kinds of
        // write: one to an existing text, which must stay "Tamam", and one to a new name, which
        // must not appear.
        QMetaObject::invokeMethod(object.get(), "tryWrite");
        QCOMPARE(provider.texts().value(QStringLiteral("okText")).toString(), QStringLiteral("Tamam"));
        QCOMPARE(object->property("ok").toString(), QStringLiteral("Tamam"));
        QVERIFY(!provider.texts().contains(QStringLiteral("extra")));
    }
};

KIOSK_TEST(CatalogueTest)
#include "tst_catalogue.moc"
