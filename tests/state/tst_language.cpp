/*
 * Drives a LanguageProvider through its two setters and reads back the locale, the texts and the
 * count of its changed signal. The helpers build a model whose text sets are JSON strings holding
 * JSON, the form the provider has to parse. The order matters: setLanguageModel hands over the
 * sets, and setCurrentLanguageModel then picks one by its code. The tests make their own
 * providers, so nothing carries over from one to the next.
 */
#include "TestMain.h"
#include "models/LanguageTexts.h"
#include "state/LanguageProvider.h"
#include "util/AppError.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Passing std::nullopt as strings gives a language that is listed but has no text set, which is
// what the "absent" row below needs.
CustomerLanguages customer(const QString& code, std::optional<Json> strings) {
    CustomerLanguages entry;
    entry.language = Language{.languagecode = code};
    entry.strings = std::move(strings);
    return entry;
}

LanguageModel model(QList<CustomerLanguages> languages) {
    LanguageModel m;
    m.customerLanguages = std::move(languages);
    return m;
}

// The result is a JSON string, not a parsed object: the braces in s stay plain characters until
// the provider parses them.
Json text(const char* s) { return Json(std::string(s)); }

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsInEnglish() {
        LanguageProvider p;
        QCOMPARE(p.locale(), QStringLiteral("en"));
        QVERIFY(!p.languageModel());
        QCOMPARE(p.currentLanguage().okText, QStringLiteral("OK"));
    }

    void aKnownCodeBringsItsTexts() {
        LanguageProvider p;
        p.setLanguageModel(model({customer("en", text(R"({"okText": "OK"})")),
                                  customer("tr", text(R"({"okText": "Tamam"})"))}));
        // The spy starts after setLanguageModel because that call emits changed too; the count of
        // 1 then belongs to the language switch alone.
        QSignalSpy spy(&p, &LanguageProvider::changed);
        p.setCurrentLanguageModel(QStringLiteral("tr"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.locale(), QStringLiteral("tr"));
        QCOMPARE(p.currentLanguage().okText, QStringLiteral("Tamam"));
        QCOMPARE(p.texts().value(QStringLiteral("okText")).toString(), QStringLiteral("Tamam"));
        // A text the set lacks shows its key.
        QCOMPARE(p.currentLanguage().no, QStringLiteral("no"));
    }

    void anUnknownCodeKeepsTheTextsButTakesTheLocale() {
        LanguageProvider p;
        // The second entry is a default-built one without strings. The lookup of "de" has to get
        // past it without failing.
        p.setLanguageModel(model({customer("tr", text(R"({"okText": "Tamam"})")), {}}));
        p.setCurrentLanguageModel(QStringLiteral("tr"));
        QSignalSpy spy(&p, &LanguageProvider::changed);
        p.setCurrentLanguageModel(QStringLiteral("de"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(p.locale(), QStringLiteral("de"));
        QCOMPARE(p.currentLanguage().okText, QStringLiteral("Tamam"));
        // None does nothing at all.
        p.setCurrentLanguageModel(std::nullopt);
        QCOMPARE(spy.count(), 1);
        // Without any model the code is still taken.
        LanguageProvider empty;
        empty.setCurrentLanguageModel(QStringLiteral("nl"));
        QCOMPARE(empty.locale(), QStringLiteral("nl"));
        QCOMPARE(empty.currentLanguage().okText, QStringLiteral("OK"));
    }

    void aBrokenTextSetFailsAndChangesNothing_data() {
        QTest::addColumn<QString>("strings");  // empty: absent
        QTest::newRow("absent") << QString();
        QTest::newRow("not json") << QStringLiteral("{okText:");
        QTest::newRow("a list") << QStringLiteral(R"(["Tamam"])");
        QTest::newRow("a text not holding JSON text") << QStringLiteral("#number");
        QTest::newRow("a value of the wrong kind") << QStringLiteral(R"({"okText": 5})");
    }
    void aBrokenTextSetFailsAndChangesNothing() {
        QFETCH(QString, strings);
        LanguageProvider p;
        std::optional<Json> value;
        // Three cases: an empty row stays std::nullopt, "#number" becomes the JSON number 12, and
        // other rows become a JSON string with the row's characters.
        if (!strings.isEmpty()) value = strings == "#number" ? Json(12) : Json(strings.toStdString());
        p.setLanguageModel(model({customer("tr", value)}));
        QSignalSpy spy(&p, &LanguageProvider::changed);
        // setLanguageModel takes the broken set without complaint; the error comes when the
        // language is picked. The set has to be parsed before the locale or the texts are touched,
        // or the checks below would find "tr" half applied.
        QVERIFY_THROWS_EXCEPTION(AppError, p.setCurrentLanguageModel(QStringLiteral("tr")));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(p.locale(), QStringLiteral("en"));
        QCOMPARE(p.currentLanguage().okText, QStringLiteral("OK"));
    }

    void aDifferentModelReplacesTheHeldOne() {
        LanguageProvider p;
        QSignalSpy spy(&p, &LanguageProvider::changed);
        const LanguageModel first = model({customer("en", text("{}"))});
        p.setLanguageModel(first);
        // Handing over an equal model again is silent, so two calls give one signal.
        p.setLanguageModel(first);
        QCOMPARE(spy.count(), 1);
        const LanguageModel second = model({customer("en", text("{}")), customer("fr", text(R"({"okText": "Bien"})"))});
        p.setLanguageModel(second);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(p.languageModel(), second);
        // "fr" exists only in the second model, so getting "Bien" shows that the lookup uses the
        // new list.
        p.setCurrentLanguageModel(QStringLiteral("fr"));
        QCOMPARE(p.currentLanguage().okText, QStringLiteral("Bien"));
    }
};

KIOSK_TEST(LanguageTest)
#include "tst_language.moc"
