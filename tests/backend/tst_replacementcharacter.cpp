/*
 * Checks that text with unpaired surrogate halves comes out the same way from the different
 * writers: GraphQL, JSON records, log events, payment XML and receipts. The first test runs one
 * cut text through a table of writer functions and searches the resulting bytes. The second goes
 * to Utf8Text directly and covers the ways in which halves can be paired or left alone.
 */
#include "TestMain.h"
#include "app/ClefEvent.h"
#include "backend/RequestConstants.h"
#include "models/CurrentLanguageModel.h"
#include "models/ProductModel.h"
#include "models/TerminalModel.h"
#include "payment/ccv/CcvDocuments.h"
#include "printing/ReceiptLayout.h"
#include "util/GraphqlText.h"
#include "util/JsonRead.h"
#include "util/Utf8Text.h"

#include <QTest>
#include <functional>

namespace {

// A text cut between the two halves of a pair: a lone high half, then a lone low half.
const QString kCut = QStringLiteral("Tea ") + QChar(0xD83C) + QStringLiteral(" cup ") + QChar(0xDF75);
// EF BF BD is U+FFFD in UTF-8. The halves in kCut are kept apart by " cup ", so they cannot join
// into a pair and two replacements are expected.
const QByteArray kWritten = "Tea \xEF\xBF\xBD cup \xEF\xBF\xBD";

using Writer = std::function<QByteArray(const QString&)>;

}  // namespace

// Lets QTest store a std::function in a table column, so that a row can carry the code to run and
// not just data.
Q_DECLARE_METATYPE(Writer)

class ReplacementCharacterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every document the kiosk writes carries a lone surrogate half as U+FFFD, never as "?"
    // in one and U+FFFD in another, and the rest of the text as it was.
    void everyDocumentWritesALoneHalfAsTheReplacementCharacter_data() {
        QTest::addColumn<Writer>("write");
        QTest::newRow("GraphQL literal") << Writer([](const QString& t) { return GraphqlText::string(t).toUtf8(); });
        QTest::newRow("GraphQL request body") << Writer([](const QString& t) {
            return JsonRead::dump(*RequestConstants().mutations.createProduct(t, TerminalModel()).body).toUtf8();
        });
        QTest::newRow("record") << Writer([](const QString& t) {
            ProductModel product;
            product.displayName = t;
            return JsonRead::dump(product.toJson()).toUtf8();
        });
        // The text goes into two fields. One correct field is enough for the search for kWritten,
        // but a "?" in either one is caught by the second check.
        QTest::newRow("log event") << Writer([](const QString& t) {
            LogModel event;
            event.stage = QStringLiteral("Sync Basket");
            event.description = t;
            event.error = t;
            Json clef = ClefEvent::head(event, {});
            ClefEvent::addBody(clef, event);
            return JsonRead::dump(clef).toUtf8();
        });
        QTest::newRow("OPI XML") << Writer([](const QString& t) { return CcvDocuments::escape(t).toUtf8(); });
        // The receipt layout returns bytes itself, so its own encoding is tested here, without a
        // toUtf8() in the row.
        QTest::newRow("error receipt") << Writer([](const QString& t) {
            ReceiptContent content;
            content.headerWebAddress = t;
            return ReceiptLayout::terminalError(content, CurrentLanguageModel());
        });
    }
    void everyDocumentWritesALoneHalfAsTheReplacementCharacter() {
        QFETCH(Writer, write);
        const QByteArray document = write(kCut);
        // A search and not a comparison, because each format puts its own syntax around the text.
        QVERIFY2(document.contains(kWritten), document.constData());
        QVERIFY2(!document.contains("Tea ?"), document.constData());
        // A whole pair is kept.
        QVERIFY(write(QStringLiteral("Tea \U0001F375")).contains("Tea \xF0\x9F\x8D\xB5"));
    }

    void wellFormedKeepsPairsAndReplacesHalves_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        const QChar high(0xD83C), low(0xDF75);
        QTest::newRow("pair") << (QString(high) + low) << (QString(high) + low);
        QTest::newRow("high at the end") << (QStringLiteral("a") + high) << QStringLiteral("a\uFFFD");
        QTest::newRow("low first") << (QString(low) + QStringLiteral("a")) << QStringLiteral("\uFFFDa");
        // The first high half is followed by another high half and is replaced alone. The second
        // must still be free to pair with the low half, giving one U+FFFD and then the whole
        // character.
        QTest::newRow("two highs, then a low") << (QString(high) + high + low) << (QStringLiteral("\uFFFD") + high + low);
        // Low before high is no pair, so each half gets its own replacement.
        QTest::newRow("reversed pair") << (QString(low) + high) << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("plain") << QStringLiteral("Caf\u00E9") << QStringLiteral("Caf\u00E9");
    }
    void wellFormedKeepsPairsAndReplacesHalves() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Utf8Text::wellFormed(text), written);
        // bytes() must agree with wellFormed(), and decoding its result must give the same text
        // again.
        QCOMPARE(Utf8Text::bytes(text), written.toUtf8());
        QCOMPARE(QString::fromUtf8(Utf8Text::bytes(text)), written);
    }
};

KIOSK_TEST(ReplacementCharacterTest)
#include "tst_replacementcharacter.moc"
