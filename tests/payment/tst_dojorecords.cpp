/*
 * Checks the JSON form of three records of the terminal service: small JSON texts go through
 * fromJson, single fields are compared, and toJson is judged by its list of keys. Reading is
 * strict where a field has the wrong type, which ends in an AppError, while many fields without a
 * value are still written. The tests share no state, so their order does not matter.
 */
#include "TestMain.h"
#include "payment/dojo/DojoPaymentDataModel.h"
#include "payment/dojo/DojoPaymentResponseModel.h"
#include "payment/dojo/DojoTerminal.h"
#include "util/AppError.h"

#include <QTest>

namespace {

Json parsed(const char* text) { return Json::parse(text); }

// Follows the iteration order of the object, so a comparison with a fixed list checks the order of
// the keys as well as their presence.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.append(QString::fromStdString(it.key()));
    return keys;
}

}  // namespace

// The records read from the Dojo terminal service and written back.
class DojoRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTransactionReadsAndWritesBackInItsOrder() {
        // The keys come in another order than the record writes them, and "extra" is one the
        // record has no place for, so the order and the set of keys checked below come from toJson
        // and not from this input.
        const Json answer = parsed(
            "{\"transactionResult\":\"SUCCESSFUL\",\"amountTotal\":1250,\"notifications\":[\"APPROVED\"],"
            "\"requestId\":\"req-1\",\"receiptLines\":{\"CUSTOMER\":[{\"format\":[\"BOLD\"],\"type\":\"TEXT\",\"value\":\"APPROVED\"}]},"
            "\"extra\":true}");
        const DojoPaymentDataModel t = DojoPaymentDataModel::fromJson(answer);
        QCOMPARE(t.amountTotal, std::optional<qint64>(1250));
        QCOMPARE(t.notifications, QStringList{"APPROVED"});
        QVERIFY(t.hasEnded());
        QVERIFY(t.receiptLines && t.receiptLines->customer && !t.receiptLines->merchant);
        QCOMPARE(t.receiptLines->customer->at(0).format, QStringList{"BOLD"});

        const Json written = t.toJson();
        // Five of these 25 keys had a value in the answer; the other 20, such as currency, are
        // written all the same.
        QCOMPARE(keysOf(written),
                 (QStringList{"amountBase", "amountCashback", "amountGratuity", "amountTotal", "applicationId", "applicationLabel",
                              "authCode", "cardSchemeName", "cardHolderVerificationMethod", "currency", "dateOfExpiry", "dateOfStart",
                              "location", "notifications", "paymentMethod", "primaryAccountNumber", "primaryAccountNumberSequence",
                              "receiptLines", "requestId", "transactionId", "transactionNumber", "transactionResult", "transactionTime",
                              "transactionType", "userMessage"}));
        // A receipt copy that was not sent is left out, not written as an empty MERCHANT key.
        QCOMPARE(keysOf(written["receiptLines"]), QStringList{"CUSTOMER"});
        QCOMPARE(DojoPaymentDataModel::fromJson(written), t);

        // Unlike the other fields without a value, unset receipt lines drop their key altogether.
        DojoPaymentDataModel without = t;
        without.receiptLines.reset();
        QVERIFY(!without.toJson().contains("receiptLines"));
    }

    void transactionsThatCannotBeDecoded_data() {
        QTest::addColumn<QByteArray>("body");
        // The list is required even when a final result is there.
        QTest::newRow("no notifications") << QByteArray("{\"transactionResult\":\"SUCCESSFUL\"}");
        QTest::newRow("null notifications") << QByteArray("{\"notifications\":null}");
        QTest::newRow("notifications not texts") << QByteArray("{\"notifications\":[1]}");
        // No text is converted to a number: amounts are whole numbers, as 1250 above.
        QTest::newRow("amount as text") << QByteArray("{\"notifications\":[],\"amountTotal\":\"12.50\"}");
        QTest::newRow("receipt line without format")
            << QByteArray("{\"notifications\":[],\"receiptLines\":{\"MERCHANT\":[{\"type\":\"TEXT\"}]}}");
        QTest::newRow("not an object") << QByteArray("[]");
    }
    void transactionsThatCannotBeDecoded() {
        QFETCH(QByteArray, body);
        // Every body is well-formed JSON, so the AppError has to come from decoding the record.
        QVERIFY_THROWS_EXCEPTION(AppError, DojoPaymentDataModel::fromJson(Json::parse(body.constData())));
    }

    void anEmptyNotificationListIsAllowed() {
        const DojoPaymentDataModel t = DojoPaymentDataModel::fromJson(parsed("{\"notifications\":[]}"));
        QVERIFY(t.notifications.isEmpty());
        // Without a transactionResult the sale counts as still running.
        QVERIFY(!t.hasEnded());
    }

    void finalResults_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("final");
        for (const char* r : {"SUCCESSFUL", "UNSUCCESSFUL", "TIMED_OUT", "CANCELLED", "DECLINED"}) QTest::newRow(r) << r << true;
        QTest::newRow("running") << "PROCESSING" << false;
        // The match is exact, including the case of the letters.
        QTest::newRow("lower case") << "successful" << false;
        QTest::newRow("empty") << "" << false;
    }
    void finalResults() {
        QFETCH(QString, result);
        QFETCH(bool, final);
        QCOMPARE(DojoPaymentDataModel::isFinalResult(result), final);
    }

    void theTerminalAndTheSaleAnswerKeepTheirKeys() {
        const DojoTerminal terminal = DojoTerminal::fromJson(parsed("{\"status\":\"AVAILABLE\",\"tid\":\"T-1\"}"));
        QCOMPARE(terminal.status, std::optional<QString>(QStringLiteral("AVAILABLE")));
        // The order is the record's own: tid comes first although the text began with status.
        QCOMPARE(keysOf(terminal.toJson()), (QStringList{"tid", "status", "currency", "location"}));
        const DojoPaymentResponseModel answer = DojoPaymentResponseModel::fromJson(parsed("{\"userMessage\":\"\"}"));
        QCOMPARE(answer.userMessage, std::optional<QString>(QString()));  // an empty message is still a message
        QCOMPARE(keysOf(answer.toJson()), (QStringList{"requestId", "location", "userMessage"}));
        QVERIFY_THROWS_EXCEPTION(AppError, DojoTerminal::fromJson(parsed("{\"status\":1}")));
    }
};

KIOSK_TEST(DojoRecordsTest)
#include "tst_dojorecords.moc"
