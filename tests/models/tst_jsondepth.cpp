#include "TestMain.h"
#include "app/LogRedaction.h"
#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QTest>

namespace {

QByteArray nested(int depth, char open = '[', char close = ']') {
    return QByteArray(depth, open) + QByteArray(depth, close);
}

}  // namespace

class JsonDepthTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentsDeeperThanTheLimitAreRefusedWhenRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("refused");
        const QByteArray objects = QByteArray("{\"a\":").repeated(JsonRead::maxDepth) + "1" + QByteArray(JsonRead::maxDepth, '}');
        QTest::newRow("at the limit") << nested(JsonRead::maxDepth) << false;
        QTest::newRow("one level more") << nested(JsonRead::maxDepth + 1) << true;
        QTest::newRow("10,000 deep") << nested(10000) << true;
        QTest::newRow("objects at the limit") << objects << false;
        QTest::newRow("objects one level more") << QByteArray("[" + objects + "]") << true;
        QTest::newRow("brackets inside a text") << QByteArray("[\"" + QByteArray(10000, '[') + "\"]") << false;
        QTest::newRow("an escaped quote keeps the text open") << QByteArray("[\"\\\"" + QByteArray(10000, '{') + "\"]") << false;
        QTest::newRow("many shallow siblings") << QByteArray("[" + QByteArray("[],").repeated(100000) + "[]]") << false;
    }
    void documentsDeeperThanTheLimitAreRefusedWhenRead() {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        QCOMPARE(JsonRead::shapeOf(text) == JsonRead::Shape::TooDeep, refused);
        QCOMPARE(JsonRead::tryParse(text).has_value(), !refused);
        if (!refused) {
            QVERIFY(JsonRead::parse(text).is_structured());
            return;
        }
        try {
            JsonRead::parse(text);
            QFAIL("a document nested too deep was read");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("Refused JSON: it is nested deeper than 64 levels"));
        }
    }

    // One object may hold up to maxKeys keys; each object counts its own, and colons inside
    // texts or between array elements count for nothing.
    void objectsWithTooManyKeysAreRefusedWhenRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("refused");
        const auto object = [](int keys, const QByteArray& prefix = "k") {
            QByteArray text = "{";
            for (int i = 0; i < keys; ++i) text += (i ? ",\"" : "\"") + prefix + QByteArray::number(i) + "\":" + QByteArray::number(i);
            return text + "}";
        };
        QTest::newRow("at the limit") << object(JsonRead::maxKeys) << false;
        QTest::newRow("one key more") << object(JsonRead::maxKeys + 1) << true;
        QTest::newRow("40,000 keys") << object(40000) << true;
        QTest::newRow("one key more, nested") << QByteArray("{\"a\":[1," + object(JsonRead::maxKeys + 1) + "]}") << true;
        QTest::newRow("many keys in many objects") << QByteArray("[" + (object(1500) + ",").repeated(30) + object(1500) + "]") << false;
        QTest::newRow("an object's keys after a nested one")
            << QByteArray("{\"inner\":" + object(10) + "," + object(JsonRead::maxKeys - 1).mid(1)) << false;
        QTest::newRow("one key more after a nested one")
            << QByteArray("{\"inner\":" + object(10) + "," + object(JsonRead::maxKeys).mid(1)) << true;
        QTest::newRow("colons inside texts") << QByteArray("{\"a\":\"" + QByteArray(100000, ':') + "\"}") << false;
        QTest::newRow("a long array") << QByteArray("[" + QByteArray("1,").repeated(100000) + "1]") << false;
    }
    void objectsWithTooManyKeysAreRefusedWhenRead() {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        QCOMPARE(JsonRead::shapeOf(text) == JsonRead::Shape::TooManyKeys, refused);
        QCOMPARE(JsonRead::tryParse(text).has_value(), !refused);
        if (!refused) {
            QVERIFY(JsonRead::parse(text).is_structured());
            return;
        }
        try {
            JsonRead::parse(text);
            QFAIL("an object with too many keys was read");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("Refused JSON: an object in it has more than 2000 keys"));
        }
    }

    void malformedTextIsNoneForTheQuietReader() {
        QVERIFY(!JsonRead::tryParse("{\"a\":").has_value());
        QVERIFY(JsonRead::tryParse("[1]").value_or(Json()) == Json::array({1}));
    }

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
        QByteArray wide = "{\"password\":\"secret\"";
        for (int i = 0; i < 3000; ++i) wide += ",\"k" + QByteArray::number(i) + "\":1";
        wide += "}";
        const QString note = QStringLiteral("(a JSON text of %1 bytes with more than 2000 keys in one object, left out)").arg(wide.size());
        QCOMPARE(LogRedaction::strip(QString::fromUtf8(wide)), note);
    }
};

KIOSK_TEST(JsonDepthTest)
#include "tst_jsondepth.moc"
