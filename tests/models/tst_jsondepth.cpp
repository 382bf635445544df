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
        QCOMPARE(JsonRead::nestedTooDeep(text), refused);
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
};

KIOSK_TEST(JsonDepthTest)
#include "tst_jsondepth.moc"
