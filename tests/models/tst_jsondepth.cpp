/*
 * Checks the bounds that JsonRead puts on a document before it is parsed, and how LogRedaction
 * treats log texts that break them. shapeOf classifies the raw text; tryParse then answers with no
 * value and parse with an AppError for the same refused input. LogRedaction::strip cannot take
 * secrets out of a text it may not read, so it puts a short note in place of the whole text. The
 * inputs sit right at the limits and one step beyond, and include brackets, colons and NUL bytes
 * placed where simple counting would go wrong.
 */
#include "TestMain.h"
#include "core/LogRedaction.h"
#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QTest>

namespace {

// Builds valid JSON of exactly depth levels: nested(3) is [[[]]].
QByteArray nested(int depth, char open = '[', char close = ']') {
    return QByteArray(depth, open) + QByteArray(depth, close);
}

}  // namespace

class JsonDepthTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Too deep: more than maxDepth levels. Too many keys: one object with more than maxKeys
    // keys; each object counts its own, and colons inside texts count for nothing.
    void documentsBeyondTheBoundsAreRefusedWhenRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("shape");
        // Shapes travel as int so that the column needs no registered enum type.
        const int readable = int(JsonRead::Shape::Readable), deep = int(JsonRead::Shape::TooDeep), wide = int(JsonRead::Shape::TooManyKeys);
        // Holds maxDepth objects, one in the other, with the number 1 innermost. A plain value
        // adds no level, so this is still at the limit.
        const QByteArray objects = QByteArray("{\"a\":").repeated(JsonRead::maxDepth) + "1" + QByteArray(JsonRead::maxDepth, '}');
        QTest::newRow("at the limit") << nested(JsonRead::maxDepth) << readable;
        QTest::newRow("one level more") << nested(JsonRead::maxDepth + 1) << deep;
        QTest::newRow("10,000 deep") << nested(10000) << deep;
        QTest::newRow("objects at the limit") << objects << readable;
        // Arrays and objects share one depth count: the array around the objects makes 64 + 1 = 65
        // levels.
        QTest::newRow("objects one level more") << QByteArray("[" + objects + "]") << deep;
        QTest::newRow("brackets inside a text") << QByteArray("[\"" + QByteArray(10000, '[') + "\"]") << readable;
        // The text starts with an escaped quote. A scanner that took it for the closing quote
        // would count the 10,000 braces after it as levels.
        QTest::newRow("an escaped quote keeps the text open") << QByteArray("[\"\\\"" + QByteArray(10000, '{') + "\"]") << readable;
        // Only two levels deep, however many siblings there are, so the depth has to go down again
        // at each closing bracket.
        QTest::newRow("many shallow siblings") << QByteArray("[" + QByteArray("[],").repeated(100000) + "[]]") << readable;

        // Gives distinct keys, for example {"k0":0,"k1":1} for 2, so the number asked for is the
        // number of keys.
        const auto object = [](int keys) {
            QByteArray text = "{";
            for (int i = 0; i < keys; ++i) text += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
            return text + "}";
        };
        QTest::newRow("keys at the limit") << object(JsonRead::maxKeys) << readable;
        QTest::newRow("one key more") << object(JsonRead::maxKeys + 1) << wide;
        QTest::newRow("40,000 keys") << object(40000) << wide;
        QTest::newRow("one key more, nested") << QByteArray("{\"a\":[1," + object(JsonRead::maxKeys + 1) + "]}") << wide;
        // 31 objects of 1500 keys make 46,500 in all, but none has more than 2000 by itself.
        QTest::newRow("many keys in many objects") << QByteArray("[" + (object(1500) + ",").repeated(30) + object(1500) + "]") << readable;
        // mid(1) cuts the opening brace, so the keys go on in the outer object. It has "inner"
        // plus 1999 keys, exactly 2000. Adding the nested object's ten keys to the outer count
        // would wrongly refuse it.
        QTest::newRow("an object's keys after a nested one")
            << QByteArray("{\"inner\":" + object(10) + "," + object(JsonRead::maxKeys - 1).mid(1)) << readable;
        // Here the outer object has 1 + 2000 = 2001 keys. A count that started afresh after the
        // nested object would miss the first one and let it pass.
        QTest::newRow("one key more after a nested one")
            << QByteArray("{\"inner\":" + object(10) + "," + object(JsonRead::maxKeys).mid(1)) << wide;
        QTest::newRow("colons inside texts") << QByteArray("{\"a\":\"" + QByteArray(100000, ':') + "\"}") << readable;
        QTest::newRow("a long array") << QByteArray("[" + QByteArray("1,").repeated(100000) + "1]") << readable;
    }
    void documentsBeyondTheBoundsAreRefusedWhenRead() {
        QFETCH(QByteArray, text);
        QFETCH(int, shape);
        QCOMPARE(int(JsonRead::shapeOf(text)), shape);
        const bool refused = shape != int(JsonRead::Shape::Readable);
        // Both readers must agree with shapeOf: what it calls Readable is parsed, and for the rest
        // tryParse gives no value.
        QCOMPARE(JsonRead::tryParse(text).has_value(), !refused);
        if (!refused) {
            QVERIFY(JsonRead::parse(text).is_structured());
            return;
        }
        // Caught by hand because the message is compared as well. The messages spell out 64 and
        // 2000, so a change to maxDepth or maxKeys has to be carried over to these texts.
        try {
            JsonRead::parse(text);
            QFAIL("a document beyond the bounds was read");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), shape == int(JsonRead::Shape::TooDeep) ? QStringLiteral("Refused JSON: it is nested deeper than 64 levels")
                                                                     : QStringLiteral("Refused JSON: an object in it has more than 2000 keys"));
        }
    }

    void malformedTextIsNoneForTheQuietReader() {
        QVERIFY(!JsonRead::tryParse("{\"a\":").has_value());
        // On failure value_or gives a null Json, which differs from the array, so a missing value
        // fails the check instead of throwing.
        QVERIFY(JsonRead::tryParse("[1]").value_or(Json()) == Json::array({1}));
    }

    // nlohmann's reader stops at a NUL byte as at the text's end: what follows was never read,
    // neither as the rest of a record nor, in a log text, as a secret to take out.
    void aNulByteIsMalformedWhereverItStands_data() {
        // The lengths are given explicitly because a QByteArray built from a plain literal would
        // end at the first NUL. In the first row 8 + 1 + 8 bytes make 17.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("after the value") << QByteArray("{\"id\":1}\0{\"id\":2}", 17);
        QTest::newRow("after the value, blanks between") << QByteArray("[1] \0 ", 6);
        QTest::newRow("inside a text") << QByteArray("[\"a\0b\"]", 7);
    }
    void aNulByteIsMalformedWhereverItStands() {
        QFETCH(QByteArray, text);
        QVERIFY(!JsonRead::tryParse(text).has_value());
        QVERIFY_THROWS_EXCEPTION(AppError, JsonRead::parse(text));
    }

    // The first value, {"a":6}, is complete and readable by itself. If strip trusted a parse that
    // ended at the NUL, the token behind it would stay in the log.
    void aSecretAfterANulByteIsTakenOut() {
        const QString text = QStringLiteral("{\"a\":6} ") + QChar(0) + QStringLiteral(" {\"customData\":[{\"Token\" : \"CANARY\"}]}");
        QVERIFY2(!LogRedaction::strip(text).contains(QLatin1String("CANARY")), qPrintable(LogRedaction::strip(text)));
    }

    // Covers both forms of strip: the QString one returns the new text, the Json one changes the
    // event in place and returns true here. The note gives the size of the text left out: 25 bytes
    // before the brackets, 20,000 brackets and one brace make 20,026.
    void aLogTextTooDeepToReadIsLeftOut() {
        const QByteArray deep = "{\"password\":\"secret\",\"a\":" + nested(10000) + "}";
        const QString note = QStringLiteral("(a JSON text of %1 bytes nested deeper than 64 levels, left out)").arg(deep.size());
        QCOMPARE(LogRedaction::strip(QString::fromUtf8(deep)), note);
        Json event = Json::object({{"response", deep.toStdString()}});
        QVERIFY(LogRedaction::strip(event));
        QCOMPARE(QString::fromStdString(event["response"].get<std::string>()), note);
    }

    // A text with too many keys is not read, so it cannot be stripped: it is left out whole.
    void aLogTextWithTooManyKeysIsLeftOut() {
        // The password and 3000 further keys make 3001 in one flat object, so only the key bound
        // is broken and not the depth.
        QByteArray wide = "{\"password\":\"secret\"";
        for (int i = 0; i < 3000; ++i) wide += ",\"k" + QByteArray::number(i) + "\":1";
        wide += "}";
        const QString note = QStringLiteral("(a JSON text of %1 bytes with more than 2000 keys in one object, left out)").arg(wide.size());
        QCOMPARE(LogRedaction::strip(QString::fromUtf8(wide)), note);
    }
};

KIOSK_TEST(JsonDepthTest)
#include "tst_jsondepth.moc"
