/*
 * Drives the online-notify service against a real cache file and a loopback GraphQL endpoint,
 * checking what arrives there, what is logged and whether a timer stays armed. The first cases fix
 * the date text and the mutation document; the later ones start the chain with onlineNotifyTimer
 * and mostly call onTimer by hand instead of waiting out an interval. A case that needs the
 * service builds its HeartbeatFixture first, because service, database and log are reached through
 * the registry it fills. Sends can finish after the awaited call has returned, so arrivals are
 * polled, while absences are checked after a short fixed wait.
 */
#include "GraphqlDocumentReader.h"
#include "HeartbeatFixture.h"
#include "TestMain.h"
#include "backend/Mutations.h"
#include "backend/OnlineNotifyService.h"
#include "util/CloudDateText.h"

#include <QDateTime>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace std::chrono;

namespace {

// A local wall-clock moment with microseconds.
system_clock::time_point localMoment(QDate date, QTime time, int micros) {
    // QTime stops at milliseconds, so the microseconds are added after scaling: a time ending in
    // .042 with micros 7 ends in 042007. Keep micros within 0 to 999, or they spill into the
    // milliseconds.
    const qint64 ms = QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
    return system_clock::time_point(microseconds(ms * 1000 + micros));
}

// A body with no text under "query" yields an empty string, so the caller's comparison fails in
// the ordinary way.
QString documentOf(const HttpRequest& request) {
    return JsonRead::text(JsonRead::parse(request.body), "query").value_or(QString());
}

}  // namespace

// The heartbeat: its document, its start rules and its timer chain, against the cloud
// GraphQL endpoint on loopback and a real cache file.
class HeartbeatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Three fraction digits are written even when they are zero, and three more follow only when
    // the microseconds are not zero: 7 gives .042007, with its padding zeros kept.
    void theCloudDateText_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole microseconds are left out") << QTime(9, 5, 7, 42) << 0 << "2026-03-01 09:05:07.042";
        QTest::newRow("microseconds follow the milliseconds") << QTime(9, 5, 7, 42) << 7 << "2026-03-01 09:05:07.042007";
        QTest::newRow("a whole second") << QTime(23, 59, 59, 0) << 0 << "2026-03-01 23:59:59.000";
        QTest::newRow("midnight with microseconds") << QTime(0, 0, 0, 0) << 999 << "2026-03-01 00:00:00.000999";
    }
    // The moment is built from local time and the expected text shows the same wall-clock digits,
    // so the rows hold in whatever zone the machine runs. A text written in UTC would fail
    // wherever the zone has an offset.
    void theCloudDateText() {
        QFETCH(QTime, time);
        QFETCH(int, micros);
        QFETCH(QString, text);
        QCOMPARE(CloudDateText::of(localMoment(QDate(2026, 3, 1), time, micros)), text);
    }

    void theHeartbeatDocument_data() {
        QTest::addColumn<QString>("deviceNumber");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("document");
        QTest::newRow("plain")
            << "4c4c4544-0042" << 0
            << "mutation {update_Kiosks(where: {macAddress: {_eq: \"4c4c4544-0042\"}}, "
               "_set: {heartBeat: \"2026-12-15 10:04:05.067\"}) {affected_rows}}";
        QTest::newRow("microseconds, and a device number that tries to end its literal")
            << "x\"}}) {id} #\\" << 89
            << "mutation {update_Kiosks(where: {macAddress: {_eq: \"x\\\"}}) {id} #\\\\\"}}, "
               "_set: {heartBeat: \"2026-12-15 10:04:05.067089\"}) {affected_rows}}";
    }
    // Builds the request without sending it, so the whole document can be compared character by
    // character.
    void theHeartbeatDocument() {
        QFETCH(QString, deviceNumber);
        QFETCH(int, micros);
        QFETCH(QString, document);
        HeartbeatFixture world;
        world.device->number = deviceNumber;
        Mutations mutations;
        // A fixed clock makes the heartBeat value predictable; the real one would change the
        // document on each run.
        mutations.clock = [micros] { return localMoment(QDate(2026, 12, 15), QTime(10, 4, 5, 67), micros); };
        const RequestModel request = waitForTask(mutations.onlineNotifyRequest());
        QCOMPARE(Mutations::documentOf(request), document);
        QCOMPARE(request.requestName, QStringLiteral("Online Notify Request"));
        QCOMPARE(request.method, RequestMethod::Post);
        QCOMPARE(request.path, QStringLiteral("/v1/graphql"));
        // One body entry means the values travel inside the document, not as separate variables.
        QCOMPARE(request.body->size(), std::size_t(1));
        // Read back as a server would: the device number arrives whole, inside its argument.
        const GraphqlCall call = GraphqlDocumentReader::read(document);
        QCOMPARE(call.operation, QStringLiteral("mutation"));
        QCOMPARE(call.field, QStringLiteral("update_Kiosks"));
        // The parsed value is compared with the raw device number, which checks the escaping
        // independently of the expected text typed in the table.
        QCOMPARE(QString::fromStdString(call.arguments["where"]["macAddress"]["_eq"].get<std::string>()), deviceNumber);
        QCOMPARE(call.selection.trimmed(), QStringLiteral("affected_rows"));
    }

    // Covers the normal path: a settings row exists, so the start goes through to the reload, the
    // send and the timer.
    void aStartWithInitReloadsTheTokenSendsOneHeartbeatAndArmsTheTimer() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));
        QCOMPARE(world.auth->reloads, 1);
        // Polled, because the start may return while its heartbeat is still on the way.
        QTRY_COMPARE(world.heartbeats(), 1);
        QVERIFY(service.timerArmed());
        const HttpRequest sent = world.cloud.requestsTo(QStringLiteral("/v1/graphql")).constFirst();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.header("x-hasura-admin-secret"), QByteArray("admin-secret-for-tests"));
        QVERIFY(documentOf(sent).contains(QStringLiteral("{_eq: \"kiosk-0042\"}")));

        // Each expiry sends one heartbeat and arms the next timer; no further token reload.
        service.onTimer();
        // The count is cumulative: one heartbeat from the start and one from this expiry, which is
        // called directly so the interval need not pass.
        QTRY_COMPARE(world.heartbeats(), 2);
        // onTimer is not awaited, so the arming that follows it has to be polled too.
        QTRY_VERIFY(service.timerArmed());
        QCOMPARE(world.auth->reloads, 1);
        QVERIFY(world.log->events.isEmpty());
    }

    void theShortenedTimerKeepsTheChainGoing() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        // Set before the start, so that the first timer already runs with the short interval.
        service.interval = milliseconds(20);
        waitForTask(service.onlineNotifyTimer(false));  // without init: no heartbeat at once
        QCOMPARE(world.auth->reloads, 0);
        QCOMPARE(world.heartbeats(), 0);
        // At least three, not exactly three: the chain keeps running between two polls and may
        // already be further on.
        QTRY_VERIFY(world.heartbeats() >= 3);
        // Starting again replaces the pending timer: still one chain.
        service.interval = seconds(300);
        // A heartbeat from the short interval may still be under way here, so the check below asks
        // for more than this count and not for exactly one more.
        const qsizetype before = world.heartbeats();
        waitForTask(service.onlineNotifyTimer(true));
        QVERIFY(service.timerArmed());
        QTRY_VERIFY(world.heartbeats() > before);
    }

    void withoutLocalSettingsNothingIsSentAndNoTimerArmed_data() {
        QTest::addColumn<bool>("init");
        QTest::newRow("at start") << true;
        QTest::newRow("a later round") << false;
    }
    void withoutLocalSettingsNothingIsSentAndNoTimerArmed() {
        QFETCH(bool, init);
        HeartbeatFixture world;
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(init));
        // Even with init there is no reload: the settings are looked up first, and their absence
        // ends the start.
        QCOMPARE(world.auth->reloads, 0);
        QVERIFY(!service.timerArmed());
        QTest::qWait(50);  // no heartbeat goes out late
        QCOMPARE(world.heartbeats(), 0);
        QVERIFY(world.log->events.isEmpty());

        // The first start after a synchronisation begins the chain.
        world.storeSettingsRow();
        // The same service object is used again, which shows that a start without settings leaves
        // nothing behind that blocks a later one.
        waitForTask(service.onlineNotifyTimer(true));
        QTRY_COMPARE(world.heartbeats(), 1);
        QVERIFY(service.timerArmed());
    }

    void aFailedTokenReloadSendsNoneAndArmsNoTimer() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        world.auth->failure = QStringLiteral("SocketException: Connection refused");
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));  // never fails
        QCOMPARE(world.auth->reloads, 1);
        QVERIFY(!service.timerArmed());
        QTest::qWait(50);  // no heartbeat goes out late
        QCOMPARE(world.heartbeats(), 0);
        QCOMPARE(world.log->events.size(), 1);
        // The stage tells the failures apart: trouble in the start is logged under this name, a
        // failed send under "Send Online Check".
        QCOMPARE(world.log->events.constFirst().stage, QStringLiteral("Online Notify Request"));
        QCOMPARE(world.log->events.constFirst().error, QStringLiteral("SocketException: Connection refused"));
    }

    // No settings row is stored here, since storing one would open the cache file before the
    // folder takes its place.
    void aFailedSettingsReadIsLoggedAndArmsNoTimer() {
        HeartbeatFixture world;
        // The cache file's place is taken by a folder: the database cannot open.
        QVERIFY(QDir(world.world.documents()).mkpath(QStringLiteral("db.sqlite/blocked")));
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));
        QVERIFY(!service.timerArmed());
        // The settings read comes before the token reload, so its failure stops the start there.
        QCOMPARE(world.auth->reloads, 0);
        QCOMPARE(world.log->eventsWithStage(QStringLiteral("Online Notify Request")).size(), 1);
    }

    void graphqlErrorsAreLoggedOncePerHeartbeatAndTheChainGoesOn() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        const QByteArray answer = "{\"errors\":[{\"message\":\"field 'update_Kiosks' not found\"}]}";
        // Replaces the fixture's successful answer. The failure lies in the body's "errors" and
        // not in a scripted error status.
        world.cloud.script(QStringLiteral("/v1/graphql"), HttpReply::json(answer));
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));
        QTRY_COMPARE(world.log->events.size(), 1);
        const LogModel event = world.log->events.constFirst();
        QCOMPARE(event.stage, QStringLiteral("Send Online Check"));
        // Both sides are parsed, so key order and spacing in the logged text do not matter.
        QVERIFY(JsonRead::parse(event.error.value_or(QString()).toUtf8()) == JsonRead::parse(answer));
        QVERIFY(service.timerArmed());

        service.onTimer();
        QTRY_COMPARE(world.log->events.size(), 2);
        QTest::qWait(50);  // the failure is logged once
        QCOMPARE(world.log->events.size(), 2);
        // The total and the count for this stage are both 2, so no entry came from another stage.
        QCOMPARE(world.log->eventsWithStage(QStringLiteral("Send Online Check")).size(), 2);
        QVERIFY(service.timerArmed());

        // Awaited directly, the heartbeat fails with the value of "errors".
        try {
            waitForTask(service._sendOnlineCheck());
            QFAIL("the heartbeat did not fail");
        } catch (const AppError& e) {
            QVERIFY(e.body());
            // The exception carries only the array under "errors", whereas the log entry above
            // holds the whole answer.
            QVERIFY(*e.body() == JsonRead::parse(answer)["errors"]);
        }
    }

    void otherFailuresAreLoggedWithTheirText_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("server error") << "500" << "boom";
        QTest::newRow("dropped connection") << "drop" << "";
        QTest::newRow("no device number") << "device" << "No machine id";
    }
    // Calls the send directly, outside the start rules, which is why no settings row is stored.
    void otherFailuresAreLoggedWithTheirText() {
        QFETCH(QString, how);
        QFETCH(QString, errorPart);
        HeartbeatFixture world;
        if (how == QLatin1String("500")) {
            world.cloud.script(QStringLiteral("/v1/graphql"), HttpReply::json("{\"error\":\"boom\",\"message\":\"boom\"}", 500));
        } else if (how == QLatin1String("drop")) {
            HttpReply drop;
            drop.drop = true;
            world.cloud.script(QStringLiteral("/v1/graphql"), drop);
        } else {
            // Without a number the document cannot be built, so this row fails before there is a
            // request to send.
            world.device->number.reset();
        }
        bool failed = false;
        try {
            waitForTask(GVariables::onlineNotifyService()._sendOnlineCheck());
        } catch (const std::exception&) {
            // The three failures need not share a more specific type; here it matters only that
            // the error reaches the caller as well as the log.
            failed = true;
        }
        QVERIFY(failed);
        const QList<LogModel> events = world.log->eventsWithStage(QStringLiteral("Send Online Check"));
        QCOMPARE(events.size(), 1);
        QVERIFY(events.constFirst().error);
        QVERIFY2(events.constFirst().error->contains(errorPart), qPrintable(*events.constFirst().error));
    }

    // The settings are read again at each expiry and not remembered from the start, so emptying
    // the tables is enough to end the chain.
    void theChainEndsAfterTheTablesWereEmptied() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));
        QTRY_COMPARE(world.heartbeats(), 1);
        world.emptyTables();  // as a synchronisation's refill does
        service.onTimer();
        // That expiry still sends its heartbeat, then finds no settings and arms nothing.
        QTRY_COMPARE(world.heartbeats(), 2);
        // The expiry disarmed the timer itself: the wait lets its settings read end, which must
        // arm nothing.
        QTest::qWait(50);
        QVERIFY(!service.timerArmed());
        QCOMPARE(world.heartbeats(), 2);
    }

    // A refill empties the tables inside its transaction; a tick then must not end the chain,
    // since the refill may still roll back.
    void theChainSurvivesARolledBackRefill() {
        HeartbeatFixture world;
        world.storeSettingsRow();
        OnlineNotifyService& service = GVariables::onlineNotifyService();
        waitForTask(service.onlineNotifyTimer(true));
        QTRY_COMPARE(world.heartbeats(), 1);

        DatabaseHelper& db = GVariables::dbHelper();
        // Declared ahead of the refill, whose coroutine holds a reference to it while suspended.
        QTimer gate;  // opened by the test; it never runs out by itself
        gate.setSingleShot(true);
        // The timer must be running before it is awaited, because QCoro does not suspend on an
        // inactive timer.
        gate.start(std::chrono::minutes(10));
        // A QCoro task starts running when it is called, so the transaction is already open while
        // the test goes on without awaiting it.
        QCoro::Task<void> refill = db.inTransaction([&db, &gate]() -> QCoro::Task<void> {
            co_await db.deleteTables();
            co_await gate;  // the refill fetches from the cloud here
            throw AppError(QStringLiteral("Update Categories failed"));
        });
        QVERIFY(db.transactionRunning());
        // Confirms that the tick below really meets an empty settings table.
        QVERIFY(waitForTask(db.getSettingsFromDb()).isEmpty());
        service.onTimer();
        QTRY_COMPARE(world.heartbeats(), 2);
        // An empty settings read ends the chain only outside a transaction; while one runs, the
        // timer is armed again.
        QTRY_VERIFY(service.timerArmed());

        // Restarting with 0 fires the gate on the next turn of the event loop, and the refill then
        // goes on to its throw.
        gate.start(0);
        bool failed = false;
        try {
            waitForTask(std::move(refill));
        } catch (const AppError&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(!db.transactionRunning());
        // The rollback has brought the settings row back, so the next tick continues on the
        // ordinary rule.
        QCOMPARE(waitForTask(db.getSettingsFromDb()).size(), 1);
        service.onTimer();
        QTRY_COMPARE(world.heartbeats(), 3);
        QTRY_VERIFY(service.timerArmed());
        QVERIFY(world.log->events.isEmpty());
    }
};

KIOSK_TEST(HeartbeatTest)
#include "tst_heartbeat.moc"
