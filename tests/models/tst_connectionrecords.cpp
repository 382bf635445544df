/*
 * Checks the records exchanged while a kiosk connects: terminal settings, token, version answer,
 * work period and account. JSON text is parsed and handed to a record's fromJson(), and the result
 * is compared field by field or written back and compared as text. Wrong input goes through a
 * table of readers looked up by name, where the only accepted outcome is an AppError. Two values
 * are worked out instead of being read, the terminal's base address and the token's expiry, and
 * the token tests pass in a clock to keep the expiry predictable.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"
#include "models/MasterUserModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "models/VersionControlModel.h"
#include "models/WorkPeriodsModel.h"

#include <QTest>

using namespace RecordTest;

namespace {

// A complete terminal, from which the tests make their variants by changing or removing one key.
// The port is a number; the other eight values are texts.
const QByteArray kTerminal = R"({"departmentName":"Kiosk","ticketType":"Ticket","terminalName":"K1","applicationName":"Velmo",
  "messageServer":"192.168.1.20","messagePort":9000,"password":"pw","userName":"kiosk","masterUser":"admin"})";

// Built once, on the first call. The lambdas drop the record they read, since this table serves
// tests that care only about failure. The token reader gets a clock fixed at 0, so it does not
// depend on the system time.
const QHash<QString, Reader>& readers() {
    static const QHash<QString, Reader> table{
        {"terminal", [](const Json& j) { TerminalModel::fromJson(j); }},
        {"token", [](const Json& j) { TokenModel::fromJson(j, [] { return qint64(0); }); }},
        {"version", [](const Json& j) { VersionControlModel::fromJson(j); }},
        {"work period", [](const Json& j) { WorkPeriodsModel::fromJson(j); }},
        {"account", [](const Json& j) { MasterUserModel::fromJson(j); }},
    };
    return table;
}

// Parses afresh on each call, so the shared text stays complete for the next row.
Json withoutKey(const QByteArray& object, const char* key) {
    Json value = json(object);
    value.erase(key);
    return value;
}

}  // namespace

// Good input is tested slot by slot, while bad input is driven by rows. A new record type needs an
// entry in readers() before a row can name it.
class ConnectionRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theConstructorDerivesTheBaseAddress() {
        const TerminalModel terminal({.applicationName = QStringLiteral("Velmo"),
                                      .departmentName = QStringLiteral("Kiosk"),
                                      .masterUser = QStringLiteral("admin"),
                                      .messageServer = QStringLiteral("pos.local"),
                                      .password = QStringLiteral("pw"),
                                      .messagePort = 9000,
                                      .terminalName = QStringLiteral("K1"),
                                      .ticketType = QStringLiteral("Ticket"),
                                      .userName = QStringLiteral("kiosk")});
        QCOMPARE(terminal.messageServerUrl, QStringLiteral("http://pos.local:9000"));
        QCOMPARE(terminal.terminalName, QStringLiteral("K1"));
    }

    void aTerminalIsWrittenWithNineKeysAndReadsBack() {
        const TerminalModel terminal = TerminalModel::fromJson(json(kTerminal));
        QCOMPARE(terminal.messageServerUrl, QStringLiteral("http://192.168.1.20:9000"));
        // Comparing the dumped text pins down the key order and that the port stays a number. The
        // derived address is not written; reading the record back works it out again.
        QCOMPARE(dumped(terminal.toJson()),
                 QStringLiteral(R"({"departmentName":"Kiosk","ticketType":"Ticket","terminalName":"K1","applicationName":"Velmo",)"
                                R"("messageServer":"192.168.1.20","messagePort":9000,"password":"pw","userName":"kiosk","masterUser":"admin"})"));
        QCOMPARE(TerminalModel::fromJson(terminal.toJson()), terminal);
    }

    void aTerminalWithoutPortUsesTheDefaultPort() {
        Json stored = json(kTerminal);
        // A null port leaves the optional empty, and the address then ends after the server
        // without a colon, which for http means port 80.
        stored["messagePort"] = nullptr;
        const TerminalModel terminal = TerminalModel::fromJson(stored);
        QVERIFY(!terminal.messagePort);
        QCOMPARE(terminal.messageServerUrl, QStringLiteral("http://192.168.1.20"));
    }

    void aStoredTerminalMissesARequiredText_data() {
        QTest::addColumn<QString>("key");
        // messagePort is left out on purpose: it is the one key of the nine that may be empty.
        for (const char* key : {"departmentName", "applicationName", "userName", "password", "terminalName", "messageServer",
                                "masterUser", "ticketType"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void aStoredTerminalMissesARequiredText() {
        QFETCH(QString, key);
        const QByteArray name = key.toLatin1();
        QString message;
        // First the key is missing, and the message must name it so that the bad setting can be
        // found.
        QVERIFY(failsWithAppError(readers().value("terminal"), withoutKey(kTerminal, name.constData()), &message));
        QVERIFY2(message.contains(key), qPrintable(message));
        // Then the key is there but holds a number, which must not be turned into a text.
        Json wrong = json(kTerminal);
        wrong[name.constData()] = 5;
        QVERIFY(failsWithAppError(readers().value("terminal"), wrong));
    }

    void aWrongKindFails_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("input");
        // All eight required texts are filled in, so the port given as text is the only thing left
        // that can fail.
        QTest::newRow("terminal port as text") << "terminal" << QByteArray(R"({"departmentName":"a","applicationName":"a","userName":"a",
            "password":"a","terminalName":"a","messageServer":"a","masterUser":"a","ticketType":"a","messagePort":"9000"})");
        QTest::newRow("terminal not an object") << "terminal" << QByteArray("[]");
        QTest::newRow("token lifetime as text") << "token" << QByteArray(R"({"expires_in":"86399"})");
        QTest::newRow("token as number") << "token" << QByteArray(R"({"access_token":1})");
        QTest::newRow("version as number") << "version" << QByteArray(R"({"version":1.2})");
        QTest::newRow("work period date as number") << "work period" << QByteArray(R"({"StartDate":1})");
        // Unlike the keys of the token and the version, the account's id is required, so a missing
        // or null id is an error.
        QTest::newRow("account without id") << "account" << QByteArray("{}");
        QTest::newRow("account id null") << "account" << QByteArray(R"({"id":null})");
        QTest::newRow("account id as text") << "account" << QByteArray(R"({"id":"5"})");
        // 5.0 is a whole number but is stored as floating point, and it is refused rather than
        // converted.
        QTest::newRow("account id floating") << "account" << QByteArray(R"({"id":5.0})");
    }
    void aWrongKindFails() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        // An unknown name would make value() return an empty function. Calling that throws
        // std::bad_function_call, which failsWithAppError() does not catch.
        QVERIFY(readers().contains(reader));
        QVERIFY(failsWithAppError(readers().value(reader), json(input)));
    }

    void aTokenExpiresFromTheClockAtReading() {
        // A fixed time in milliseconds makes the expiry exact: 1,700,000,000,000 + 85,800,000 =
        // 1,700,085,800,000, the number in the dumped text below.
        const qint64 now = 1'700'000'000'000;
        const TokenModel token = TokenModel::fromJson(
            json(R"({"access_token":"abc","token_type":"bearer","expires_in":86399,"refresh_token":"r","as:client_id":"kiosk",
                "userName":"u","as:device_id":"d",".issued":"Mon, 01 Jan 2024 10:00:00 GMT",".expires":"Tue, 02 Jan 2024 10:00:00 GMT"})"),
            [&] { return now; });
        // 85,800,000 ms is 23 hours 50 minutes. Neither expires_in, here 86399 seconds, nor the
        // ".expires" date in the answer goes into this sum.
        QCOMPARE(token.expires, now + 85'800'000);
        QCOMPARE(token.accessToken, std::optional<QString>(QStringLiteral("abc")));
        // ".expires" came in as a date text but is written as the computed number, while ".issued"
        // keeps its text.
        QCOMPARE(dumped(token.toJson()),
                 QStringLiteral(R"({"access_token":"abc","token_type":"bearer","expires_in":86399,"refresh_token":"r",)"
                                R"("as:client_id":"kiosk","userName":"u","as:device_id":"d",".issued":"Mon, 01 Jan 2024 10:00:00 GMT",)"
                                R"(".expires":1700085800000})"));
        // Read back with the same clock it is the same record.
        QCOMPARE(TokenModel::fromJson(token.toJson(), [&] { return now; }), token);
    }

    void aStoredTokenReadLaterExpiresLater() {
        const qint64 written = 1'700'000'000'000;
        const TokenModel token = TokenModel::fromJson(json(R"({"access_token":"abc"})"), [&] { return written; });
        const qint64 tenMinutes = 10 * 60 * 1000;
        // The stored expiry is not taken over: reading again counts the lifetime from the new
        // clock, so it moves by the same 600,000 ms as the clock.
        const TokenModel again = TokenModel::fromJson(token.toJson(), [&] { return written + tenMinutes; });
        QCOMPARE(again.expires - token.expires, tenMinutes);
    }

    void aTokenWithoutKeysStillExpires() {
        const TokenModel token = TokenModel::fromJson(Json::object(), [] { return qint64(1000); });
        QVERIFY(!token.issued && !token.accessToken && !token.expiresIn);
        // Clock and expiry are in milliseconds but the lifetime is in seconds, hence the factor of
        // 1000.
        QCOMPARE(token.expires, 1000 + TokenModel::lifetimeSeconds * 1000);
        // The system clock is the default.
        const qint64 before = TokenModel::systemNow();
        // Time may pass between the two clock readings, so the test sets a lower bound instead of
        // an exact value.
        const qint64 expires = TokenModel::fromJson(Json::object()).expires;
        QVERIFY(expires >= before + TokenModel::lifetimeSeconds * 1000);
    }

    void theSmallAnswersReadTheirKeys() {
        const VersionControlModel version = VersionControlModel::fromJson(json(R"({"version":"1.2.3","path":"setup.exe"})"));
        QCOMPARE(dumped(version.toJson()), QStringLiteral(R"({"version":"1.2.3","path":"setup.exe"})"));
        QCOMPARE(VersionControlModel::fromJson(version.toJson()), version);
        // No key of the version answer is required; an empty object reads as a default record.
        QCOMPARE(VersionControlModel::fromJson(Json::object()), VersionControlModel{});

        const WorkPeriodsModel open = WorkPeriodsModel::fromJson(json(R"({"StartDate":"2024-01-01T08:00","EndDate":"2024-01-01T08:00"})"));
        QCOMPARE(open.startDate, open.endDate);
        // A missing EndDate stays empty and is not filled from StartDate, so it differs from an
        // end equal to the start.
        const WorkPeriodsModel noEnd = WorkPeriodsModel::fromJson(json(R"({"StartDate":"2024-01-01T08:00"})"));
        QVERIFY(!noEnd.endDate);

        // The extra "name" key does not disturb reading the id.
        QCOMPARE(MasterUserModel::fromJson(json(R"({"id":42,"name":"x"})")).id, qint64(42));
    }
};

KIOSK_TEST(ConnectionRecordsTest)
#include "tst_connectionrecords.moc"
