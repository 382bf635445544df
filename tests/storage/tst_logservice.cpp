/*
 * Runs the log service against two local servers, one standing for the collector and one for the
 * cloud's Logs table, and checks the text pieces it relies on. A test calls send, which returns
 * once the event is kept in the outbox; delivery goes on in the event loop, so results are awaited
 * with QTRY_COMPARE. Tests script the servers to refuse, stall or stay silent, and restart builds
 * a second service over the same folder to show what survives. Failure reports are counted by a
 * message handler in a global, which init sets back to zero. The last class tests timestamps and
 * the removal of secrets without any server.
 */
#include "CloudLogsTableDouble.h"
#include "FileBytes.h"
#include "FullDisk.h"
#include "LogCollectorDouble.h"
#include "InMemorySecureStorage.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "util/WaitForTask.h"
#include "app/ClefEvent.h"
#include "app/CollectorLogService.h"
#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LogRedaction.h"
#include "core/MyHttpOverrides.h"
#include "core/SPService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <ctime>

namespace {

// A fixed number, so that whole events can be compared byte for byte; head() has the same dev-1
// written in.
class FixedDevice : public DeviceInfoFunc {
public:
    QCoro::Task<QString> getDeviceNumber() override { co_return QStringLiteral("dev-1"); }
};

// Sent as it stands in @mt, with its braces unfilled; the values travel as properties of their
// own. It has to match the service's template exactly, since events are compared as bytes.
const char* const kTemplate =
    "{App} Stage: {Stage} Description: {Description} LicenceKey: {LicenseKey} Merchant: {Merchant} DeviceId: {DeviceId} Version: {Version}";

// 2026-12-15 06:30:00 UTC plus the given microseconds.
std::chrono::system_clock::time_point at(qint64 micros) {
    // The LL makes the product 64 bits wide. As an example, at(123000) is 06:30:00.123 and
    // at(123456) is 06:30:00.123456.
    return std::chrono::system_clock::time_point(std::chrono::microseconds(1797316200LL * 1000000 + micros));
}

// Builds the ten properties each event starts with, in their order, and leaves the object open so
// that a caller can add more before the closing brace. The values go in unescaped; licence goes in
// without quotes around it, so it is either null or a text that brings its own.
QByteArray head(const char* time, const char* level, const char* licence, const char* stage, const char* description) {
    return QByteArray("{\"@t\":\"") + time + "\",\"@mt\":\"" + kTemplate + "\",\"Merchant\":\"Plomet Log\",\"@l\":\"" + level +
           "\",\"App\":\"Plomet\",\"Version\":\"2.3.4\",\"LicenseKey\":" + licence + ",\"DeviceId\":\"dev-1\",\"Stage\":\"" + stage +
           "\",\"Description\":\"" + description + "\"";
}

// Counts the console reports of failed sends.
int g_sendLogErrorReports = 0;
// A Qt message handler is a plain function without any object to hold state, which is why the
// counter and the earlier handler are globals.
QtMessageHandler g_previousHandler = nullptr;
// Counts and then passes the message on. QTest's own handler sits behind this one, and
// ignoreMessage works only if it still sees the warnings.
void countReports(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Send Log Error:"))) ++g_sendLogErrorReports;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

// Port 0 lets the system choose a free port. Once the probe is closed nothing listens there, so a
// connection is refused at once and no time-out is involved.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

// Each test gets a new world, new servers and a new service from init. Tests change the service
// through its public fields, such as the time-outs, the clock and the outbox path, before the send
// that should feel the change.
class LogServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestWorld> m_world;
    // The servers live outside the world so that cleanup can take them down after it.
    std::unique_ptr<LogCollectorDouble> m_collector;
    std::unique_ptr<CloudLogsTableDouble> m_cloud;
    // One list for both servers, since their separate request lists could not show which of them
    // was asked first.
    QList<QString> m_arrivals;  // "cloud" or "collector", in the order the requests came in
    // Does not own the service: GVariables does. restart() points it at the new one, so a pointer
    // copied before a restart must not be used after it.
    CollectorLogService* m_log = nullptr;

    // Looked up at each call, so it follows whichever SPService is installed at the time.
    SPService& prefs() { return GVariables::spService(); }
    // Completes once the event is kept; its delivery goes on behind.
    void send(LogModel event) { waitForTask(GVariables::logService().sendLog(std::move(event))); }
    static QStringList stagesOf(const QList<QByteArray>& events) {
        QStringList stages;
        for (const QByteArray& e : events) stages << QString::fromStdString(Json::parse(e.toStdString())["Stage"].get<std::string>());
        return stages;
    }

private Q_SLOTS:
    // The expected timestamps are written in UTC, and tzset makes the C library take up the
    // changed TZ. The version set here is the 2.3.4 that head() expects.
    void initTestCase() {
        qputenv("TZ", "UTC");
        tzset();
        MyHttpOverrides::install();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4"));
    }
    // The application version belongs to the whole process, so it is emptied for tests that run
    // afterwards.
    void cleanupTestCase() { QCoreApplication::setApplicationVersion({}); }

    void init() {
        m_world = std::make_unique<TestWorld>();
        m_world->withScratchFolders();
        m_collector = std::make_unique<LogCollectorDouble>();
        m_cloud = std::make_unique<CloudLogsTableDouble>(QStringLiteral("test-admin-secret"));
        // The servers have to listen before their host, port and address are read for the service
        // further down.
        QVERIFY(m_collector->listen() && m_cloud->listen());
        m_arrivals.clear();
        connect(m_collector.get(), &LoopbackHttpServer::requestReceived, this, [this] { m_arrivals << QStringLiteral("collector"); });
        connect(m_cloud.get(), &LoopbackHttpServer::requestReceived, this, [this] { m_arrivals << QStringLiteral("cloud"); });

        m_world->withSecureStorage();
        GVariables::install<DeviceInfoFunc>(std::make_unique<FixedDevice>());
        auto log = std::make_unique<CollectorLogService>();
        log->collectorHost = m_collector->host();
        log->collectorPort = m_collector->port();
        // The same secret as the cloud server was given above. aRefusedInsertCountsAsFailed
        // changes it to see the insert refused.
        log->cloud = CloudLogInsert(m_cloud->baseUrl(), QStringLiteral("test-admin-secret"));
        log->timeout = log->cloud.timeout = std::chrono::milliseconds(3000);
        // Time stands still, so the timestamp of an event can be written into the expected bytes.
        log->clock = [] { return at(123000); };
        // Taken before the move, which leaves log empty.
        m_log = log.get();
        GVariables::install<LogService>(std::move(log));
        // The preferences have to be loaded before any test sends: until then an event is neither
        // kept nor sent, as the last test of this class shows.
        waitForTask(prefs().init());
        g_sendLogErrorReports = 0;
        // Installed last, so that messages from the setup are not counted, and the handler it
        // replaces is kept for cleanup.
        g_previousHandler = qInstallMessageHandler(countReports);
    }
    // The handler goes back first. The world is then taken down while the servers still exist, so
    // a delivery under way does not lose its peer before its service.
    void cleanup() {
        qInstallMessageHandler(g_previousHandler);
        m_world.reset();
        m_collector.reset();
        m_cloud.reset();
    }

    // An event without an error text goes to the collector alone. With no licence email set,
    // LicenseKey is a bare null, and the closing brace comes straight after the ten properties.
    void aPlainEventHasTheTenPropertiesInOrder() {
        send(LogModel{QStringLiteral("Sync Basket To Api")});
        QTRY_COMPARE(m_collector->events.size(), 1);
        QCOMPARE(m_collector->events.first(), head("2026-12-15 06:30:00.123", "Informational", "null", "Sync Basket To Api", "") + "}");
        QCOMPARE(m_cloud->requests().size(), 0);
        const HttpRequest& post = m_collector->requests().first();
        // The collector learns the format from the query and the content type together, so both
        // are held fixed.
        QCOMPARE(post.query.query(), QStringLiteral("clef"));
        QCOMPARE(post.header("content-type"), QByteArray("application/vnd.serilog.clef"));
    }

    void anErrorEventGoesToTheCloudFirstWithElevenProperties() {
        QVERIFY(waitForTask(prefs().setLicenseEmail(QStringLiteral("owner@example.test"))));
        QVERIFY(waitForTask(prefs().setMasterUserId(42)));
        // Replaces the clock from init with one that has microseconds, which makes the expected
        // time six digits long after the point.
        m_log->clock = [] { return at(123456); };
        // The fields in order are stage, description, request, response and error text. The last
        // one is what makes this an error event.
        LogModel event{QStringLiteral("Get Token"), QStringLiteral("while starting"), Json{{"username", "kiosk"}, {"count", 2}},
                       QStringLiteral("{\"ok\":false}"), QStringLiteral("HTTP 500")};
        send(event);

        // The ten properties and @x, still open. The cloud row closes the object here, while the
        // collector's copy goes on with Data, Request and Response, so the table never gets the
        // request or the response.
        const QByteArray eleven = head("2026-12-15 06:30:00.123456", "Error", "\"owner@example.test\"", "Get Token", "while starting") +
                                  ",\"@x\":\"HTTP 500\"";
        // The two arrivals are compared as one list, which proves the order as well as the count:
        // the insert comes before the post.
        QTRY_COMPARE(m_arrivals, (QList<QString>{QStringLiteral("cloud"), QStringLiteral("collector")}));
        QCOMPARE(m_cloud->rows.size(), 1);
        const Json& row = m_cloud->rows.first();
        // The log column holds the event as a text, not as a nested object, so the event's exact
        // bytes can be compared within the row.
        QCOMPARE(QByteArray::fromStdString(row.dump()),
                 QByteArray::fromStdString(Json{{"kioskTablet", 0}, {"log", (eleven + "}").toStdString()}, {"masterUserId", 42}}.dump()));
        QCOMPARE(Json::parse(m_cloud->requests().first().body.toStdString())["query"].get<std::string>(),
                 CloudLogInsert::document.toStdString());
        QCOMPARE(m_cloud->requests().first().header("content-type"), QByteArray("application/json"));

        QCOMPARE(m_collector->events.size(), 1);
        // Request keeps the order in which it was built, username before count; sorting the keys
        // would swap them. Response was given as a text and stays one, with its quotes escaped.
        QCOMPARE(m_collector->events.first(), eleven + ",\"Data\":\"while starting\",\"Request\":{\"username\":\"kiosk\",\"count\":2}" +
                                                  ",\"Response\":\"{\\\"ok\\\":false}\"}");
        QCOMPARE(g_sendLogErrorReports, 0);
    }

    // No account id is set in the preferences, and the row must not carry a made-up one such as 0.
    // The error text alone is enough to bring the event to the cloud.
    void withoutAnAccountIdTheRowHasNone() {
        send(LogModel{QStringLiteral("Step"), {}, {}, {}, QStringLiteral("failed")});
        QTRY_COMPARE(m_cloud->rows.size(), 1);
        QVERIFY(m_cloud->rows.first()["masterUserId"].is_null());
    }

    // With logging off an event is not even kept, so nothing is left to go out once logging is
    // turned on again. Both kinds are tried because they take different routes.
    void nothingIsSentWhileLoggingIsOff() {
        QVERIFY(waitForTask(prefs().setLogStatus(false)));
        send(LogModel{QStringLiteral("Plain")});
        send(LogModel{QStringLiteral("Failing"), {}, {}, {}, QStringLiteral("boom")});
        QCOMPARE(m_log->waiting(), 0);
        // That nothing arrives cannot be awaited, so the event loop is given a short while in
        // which a wrong request would show up.
        QTest::qWait(50);
        QCOMPARE(m_collector->requests().size(), 0);
        QCOMPARE(m_cloud->requests().size(), 0);
    }

    void noSecretReachesThePeers() {
        // Secrets at each place an event may hold them: under names in either case, nested in
        // objects and lists, in a payment type's custom data as an object or as a text, and in
        // texts that hold JSON, whole or cut short.
        const Json request = {
            {"username", "kiosk"},
            {"password", "pw-one"},
            {"Password", "pw-two"},
            {"nested", {{"access_token", "at-one"}, {"list", Json::array({Json{{"refresh_token", "rt-one"}, {"keep", 1}}})}}},
            {"paymentType", {{"name", "Dojo"}, {"customData", {{"Address", "https://dojo.test"}, {"Token", "dojo-key-one"}}}}},
            {"paymentTypes", Json::array({Json{{"customData", "{\"Token\":\"dojo-key-two\",\"TerminalID\":\"T1\"}"}}})},
            {"body", "{\"kioskPassword\":\"kp-one\",\"pin\":\"1\"}"},
            {"cutBody", "{\"password\":\"pw-four\",\"pin\":"}};
        LogModel event{QStringLiteral("Secret Step"), QStringLiteral("{\"password\":\"pw-three\",\"user\":\"u\"}"), request,
                       QStringLiteral("{\"access_token\":\"at-two\",\"refresh_token\":\"rt-two\",\"expires_in\":3600}"),
                       QStringLiteral("failed: {\"access_token\":\"at-three\"")};
        // A silent collector keeps the event in the outbox, so the file can be read with the event
        // in it.
        m_collector->silent = true;
        send(event);
        // Nor does any reach the disk, where the event waits for its delivery.
        const QByteArray kept = bytesOf(m_log->outboxPath);
        QVERIFY(kept.contains("Secret Step"));
        // Switched back before the held request is let go, so that later posts are answered
        // straight away.
        m_collector->silent = false;
        m_collector->releaseHeld();

        QTRY_COMPARE(m_collector->events.size(), 1);
        QTRY_COMPARE(m_cloud->rows.size(), 1);
        // The file's bytes and the body of each request to either server are searched together, so
        // a secret that slipped through on one route alone is still found.
        QByteArray everything = kept;
        for (const HttpRequest& r : m_collector->requests() + m_cloud->requests()) everything += r.body;
        // The pin's value is not listed, because a single digit turns up in any timestamp.
        for (const char* secret : {"pw-one", "pw-two", "pw-three", "pw-four", "at-one", "at-two", "at-three", "rt-one", "rt-two", "dojo-key-one",
                                   "dojo-key-two", "kp-one"})
            QVERIFY2(!everything.contains(secret), secret);
        // Everything else stays.
        const Json sent = Json::parse(m_collector->events.first().toStdString());
        QCOMPARE(sent["Request"]["username"].get<std::string>(), std::string("kiosk"));
        QCOMPARE(sent["Request"]["nested"]["list"][0]["keep"].get<int>(), 1);
        QCOMPARE(sent["Request"]["paymentType"]["customData"]["Address"].get<std::string>(), std::string("https://dojo.test"));
        // Custom data given as a text comes back as a text: it is parsed, loses its Token and is
        // written out again with TerminalID intact.
        QCOMPARE(sent["Request"]["paymentTypes"][0]["customData"].get<std::string>(), std::string("{\"TerminalID\":\"T1\"}"));
        QCOMPARE(sent["Response"].get<std::string>(), std::string("{\"expires_in\":3600}"));
        QCOMPARE(sent["Data"].get<std::string>(), std::string("{\"user\":\"u\"}"));
    }

    // Both servers refuse, but one report is written for the pair. It goes into the outbox behind
    // the event it is about.
    void aFailingInsertAndAFailingCollectorGiveOneReport() {
        HttpReply refused = HttpReply::text("down", 500);
        m_cloud->script(QStringLiteral("/v1/graphql"), refused);
        m_collector->script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));

        send(LogModel{QStringLiteral("Failing Step"), {}, {}, {}, QStringLiteral("boom")});
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        // The report waits behind the event; the collector takes both once it answers.
        QCOMPARE(m_log->waiting(), 2);
        // The scripts are cleared first, then sendWaiting starts a delivery by hand, so the test
        // need not wait for the service's own retry.
        m_collector->clearScripts();
        waitForTask(m_log->sendWaiting());
        QTRY_COMPARE(m_collector->events.size(), 2);
        QCOMPARE(stagesOf(m_collector->events), (QStringList{QStringLiteral("Failing Step"), QStringLiteral("Send Log Error")}));
        const Json report = Json::parse(m_collector->events.last().toStdString());
        QCOMPARE(report["@l"].get<std::string>(), std::string("Error"));
        // HTTP 500 is the cloud's answer; the collector's was 503. The report must therefore carry
        // the reason the insert failed.
        QVERIFY(QString::fromStdString(report["@x"].get<std::string>()).contains(QLatin1String("HTTP 500")));
        // The insert is tried again for the event, never for the report; no failure is told twice.
        QVERIFY(m_cloud->requests().size() >= 1);
        // A report gets no row of its own. Otherwise a failing insert would lead to a report,
        // whose insert would fail in turn, without end.
        for (const HttpRequest& r : m_cloud->requests()) QVERIFY(!r.body.contains("Send Log Error"));
        QCOMPARE(g_sendLogErrorReports, 1);
    }

    // Two ways to fail at once: the cloud takes the request and never answers, so the 300 ms run
    // out, while the collector's port refuses the connection.
    void anUnreachableCollectorAndAStalledInsertStillCompleteTheCaller() {
        HttpReply stalled;
        stalled.stall = true;
        m_cloud->script(QStringLiteral("/v1/graphql"), stalled);
        m_log->collectorPort = closedPort();
        m_log->timeout = m_log->cloud.timeout = std::chrono::milliseconds(300);

        send(LogModel{QStringLiteral("Failing Step"), {}, {}, {}, QStringLiteral("boom")});
        send(LogModel{QStringLiteral("Plain Step")});
        // Both callers went on at once; the failures are told once for the run, none for the
        // reports themselves, and nothing overtook the event the collector did not take.
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        // The three are the failing event, the one report and the plain event behind it.
        QTRY_COMPARE(m_log->waiting(), 3);
        // Compared again after the queue has settled, in case the report's own failed delivery was
        // counted as well.
        QCOMPARE(g_sendLogErrorReports, 1);
        QCOMPARE(m_cloud->requests().size(), 1);
    }

    // The collector takes the request and gives no answer, so the 200 ms time-out is what ends the
    // try. The event is still kept, and goes out with its report once the collector answers.
    void aSilentCollectorIsGivenUpAfterTheTimeOut() {
        HttpReply stalled;
        stalled.stall = true;
        m_collector->script(LogCollectorDouble::path, stalled);
        m_log->timeout = std::chrono::milliseconds(200);
        send(LogModel{QStringLiteral("Plain Step")});
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        QCOMPARE(m_collector->requests().size(), 1);
        QCOMPARE(m_log->waiting(), 2);  // the event and its one report
        m_collector->clearScripts();
        waitForTask(m_log->sendWaiting());
        QTRY_COMPARE(stagesOf(m_collector->events), (QStringList{QStringLiteral("Plain Step"), QStringLiteral("Send Log Error")}));
        QCOMPARE(g_sendLogErrorReports, 1);
    }

    // A collector that accepts the connection and never answers, with the kiosk's own bound:
    // every step's call completes once its event is kept, none waits for the collector, and
    // once it answers each event reaches it, in order, with nothing told as failed.
    void aCollectorThatNeverAnswersHoldsNoStep() {
        m_log->timeout = std::chrono::milliseconds(KioskConfig::integer(KioskSetting::LogTimeoutMs));
        // Five seconds is also how long QTRY_COMPARE waits by default. With a shorter bound the
        // held post could time out during the checks below, and the count of zero failures would
        // no longer hold.
        QVERIFY(m_log->timeout >= std::chrono::seconds(5));
        m_collector->silent = true;
        const QStringList steps{QStringLiteral("Sync Basket To Api"), QStringLiteral("Card Payment"), QStringLiteral("Create Terminal Ticket"),
                                QStringLiteral("Close Terminal Ticket"), QStringLiteral("Print Receipt")};
        // Each send has to return while the first post is still unanswered. If a caller waited for
        // the collector, this loop would stop at its first step.
        for (const QString& stage : steps) send(LogModel{stage});
        // All five are still counted, the one being posted too: an event leaves the outbox only
        // after it was taken.
        QCOMPARE(m_log->waiting(), int(steps.size()));
        QTRY_COMPARE(m_collector->heldRequests(), 1);  // one post at a time, the first still unanswered
        QVERIFY(m_collector->events.isEmpty());
        QCOMPARE(g_sendLogErrorReports, 0);

        // Just one post is held, so the other four go out after it and need a collector that
        // answers at once.
        m_collector->silent = false;
        QCOMPARE(m_collector->releaseHeld(), 1);
        QTRY_COMPARE(m_log->waiting(), 0);
        QCOMPARE(stagesOf(m_collector->events), steps);
        QCOMPARE(g_sendLogErrorReports, 0);
    }

    // A wrong secret makes the cloud refuse the row. The service must treat that answer as a
    // failure and report it with its code, access-denied, while the event itself still reaches the
    // collector once.
    void aRefusedInsertCountsAsFailed() {
        m_log->cloud.adminSecret = QStringLiteral("wrong");
        send(LogModel{QStringLiteral("Failing Step"), {}, {}, {}, QStringLiteral("boom")});
        QTRY_COMPARE(m_collector->eventsWithStage(QStringLiteral("Send Log Error")).size(), 1);
        QCOMPARE(m_cloud->rows.size(), 0);
        QVERIFY(m_collector->eventsWithStage(QStringLiteral("Send Log Error")).first().contains("access-denied"));
        QCOMPARE(m_collector->eventsWithStage(QStringLiteral("Failing Step")).size(), 1);
    }

    // The kiosk's own restart: a new service over the same app data folder, the collector
    // set up as before.
    CollectorLogService* restart(std::chrono::milliseconds retry) {
        // QTest does not take this function for a test although it stands among the slots, because
        // it has a parameter and returns a value. It leaves the clock at its default, so times are
        // not compared after a restart, and other fields a test has changed must be set again.
        auto log = std::make_unique<CollectorLogService>();
        log->collectorHost = m_collector->host();
        log->collectorPort = m_collector->port();
        log->cloud = CloudLogInsert(m_cloud->baseUrl(), QStringLiteral("test-admin-secret"));
        log->timeout = log->cloud.timeout = std::chrono::milliseconds(3000);
        // A short interval lets the new service deliver what it finds in the outbox by itself,
        // without a new event to set it off.
        log->retryInterval = retry;
        m_log = log.get();
        GVariables::install<LogService>(std::move(log));
        return m_log;
    }

    // Follows a charge through its whole course: refused by both servers, kept on disk, retried in
    // vain when another event comes, then delivered by a new service over the same file.
    void aChargeRecordedWhileTheCollectorIsDownReachesItAfterARestart() {
        m_collector->script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        HttpReply cloudDown = HttpReply::text("down", 500);
        m_cloud->script(QStringLiteral("/v1/graphql"), cloudDown);
        LogModel paid{QStringLiteral("Paid Order Not Sent"), QStringLiteral("Ticket 12, 9.50"), Json{{"total", 9.5}}, {},
                      QStringLiteral("closeTerminalTicket failed")};
        // Marks the event as one that records a charge, which puts it behind events without one
        // when the outbox has to drop something.
        paid.charge = true;
        send(paid);
        // Tried and refused: it waits on disk with the report of the failure, nothing was taken.
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        QTRY_COMPARE(m_log->waiting(), 2);
        // The next event has the first tried again: refused again, and not told again.
        send(LogModel{QStringLiteral("After The Charge")});
        // Two requests in all, both for the first event. The later ones are not tried while it is
        // refused, which is what keeps the order.
        QTRY_COMPARE(m_collector->requests().size(), 2);
        QCOMPARE(m_collector->events.size(), 0);
        QCOMPARE(m_log->waiting(), 3);
        QCOMPARE(g_sendLogErrorReports, 1);
        // Copied now, because after the restart m_log is another service and its path is compared
        // with this one.
        const QString file = m_log->outboxPath;
        QVERIFY(QFile::exists(file));

        // The kiosk goes down and comes back; the network is back as well.
        m_collector->clearScripts();
        m_cloud->clearScripts();
        restart(std::chrono::milliseconds(50));
        QCOMPARE(m_log->outboxPath, file);
        // No event was sent since the restart, so these three come from the file alone.
        QTRY_COMPARE(m_collector->events.size(), 3);
        // In the order they happened, the error event's row in the Logs table too.
        QCOMPARE(stagesOf(m_collector->events),
                 (QStringList{QStringLiteral("Paid Order Not Sent"), QStringLiteral("Send Log Error"), QStringLiteral("After The Charge")}));
        // One row, for the error event. The failure report is an error too but has no row.
        QCOMPARE(m_cloud->rows.size(), 1);
        QTRY_COMPARE(m_log->waiting(), 0);
        // Sent once: a later event finds nothing waiting.
        send(LogModel{QStringLiteral("Later")});
        QTRY_COMPARE(m_collector->events.size(), 4);
        // Leaves time for a second delivery of the same events to show up, if there were one.
        QTest::qWait(50);
        QCOMPARE(m_collector->events.size(), 4);
    }

    // A new event sets off delivery of the whole queue from its oldest entry. First and the report
    // on it therefore arrive before Second, without a restart or a call to sendWaiting.
    void anEventTheCollectorMissedGoesOutBeforeTheNextOne() {
        m_collector->script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        send(LogModel{QStringLiteral("First")});
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        QCOMPARE(m_log->waiting(), 2);
        m_collector->clearScripts();
        send(LogModel{QStringLiteral("Second")});
        QTRY_COMPARE(m_log->waiting(), 0);
        QCOMPARE(stagesOf(m_collector->events), (QStringList{QStringLiteral("First"), QStringLiteral("Send Log Error"), QStringLiteral("Second")}));
    }

    // With room for three, Plain 1 and its report come first and the charge fills the last place.
    // Plain 2 then pushes out Plain 1, and Plain 3 pushes out the report; the charge is by then
    // the oldest entry and still stays.
    void aFullOutboxDropsTheOldestEventsWithoutACharge() {
        m_log->outboxEvents = 3;
        m_collector->script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        LogModel charge{QStringLiteral("Charge")};
        charge.charge = true;
        send(LogModel{QStringLiteral("Plain 1")});
        // Waits until the report is in the outbox. Sending on at once would leave its place among
        // the events, and so what is dropped, to chance.
        QTRY_COMPARE(g_sendLogErrorReports, 1);  // its report waits behind it
        send(charge);
        send(LogModel{QStringLiteral("Plain 2")});
        send(LogModel{QStringLiteral("Plain 3")});
        QCOMPARE(m_log->waiting(), 3);
        // The charge's call had the first event tried again: refused before the restart.
        QTRY_COMPARE(m_collector->requests().size(), 2);

        m_collector->clearScripts();
        restart(std::chrono::milliseconds(50));
        // The bound is a field of the service, so the new one has to be given it again.
        m_log->outboxEvents = 3;
        QTRY_COMPARE(m_log->waiting(), 0);
        QCOMPARE(stagesOf(m_collector->events), (QStringList{QStringLiteral("Charge"), QStringLiteral("Plain 2"), QStringLiteral("Plain 3")}));
    }

    void anUnreadableOutboxIsKeptAsideToldAndLogsGoOn() {
        const QString file = m_log->outboxPath;
        // No event has been written yet in this test, so the folder for the file may not exist.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Ends inside the first event, so there is nothing to keep and the whole content is lost
        // to the load.
        broken.write("{\"version\":1,\"events\":[{\"seq\":1,");
        broken.close();
        // Announced before the restart, since the new service is what reads the file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
        restart(std::chrono::milliseconds(50));
        send(LogModel{QStringLiteral("Plain")});
        // Plain and the notice about the file. They are looked up by stage and not by place, so
        // this test does not fix their order.
        QTRY_COMPARE(m_collector->events.size(), 2);
        QCOMPARE(m_collector->eventsWithStage(QStringLiteral("Plain")).size(), 1);
        QCOMPARE(m_collector->eventsWithStage(CollectorLogService::outboxStage).size(), 1);
        QTRY_COMPARE(m_log->waiting(), 0);
        QVERIFY(QFile::exists(file + QStringLiteral(".put-aside")));
    }

    // The old fault: one damaged event made the whole file unreadable, a charge recorded before
    // it included. Now the events before it are sent, and what was put aside is told, as an
    // error (a row in the Logs table too), since the event cut off may have recorded a charge.
    void anOutboxCutInsideItsThirdEventSendsTheFirstTwoAndTellsWhatWasPutAside() {
        const QString file = m_log->outboxPath;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile fixture(QStringLiteral(KIOSK_TEST_FIXTURES "/outbox/cut-in-third-event.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray original = fixture.readAll();
        QFile outbox(file);
        QVERIFY(outbox.open(QIODevice::WriteOnly));
        outbox.write(original);
        outbox.close();
        // Set so that the cloud row for the notice can be shown to carry the account id.
        QVERIFY(waitForTask(prefs().setMasterUserId(42)));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was not kept whole")));
        restart(std::chrono::milliseconds(50));
        QTRY_COMPARE(m_collector->events.size(), 3);
        QTRY_COMPARE(m_log->waiting(), 0);
        QStringList stages;
        for (const QByteArray& e : m_collector->events) stages << QString::fromStdString(Json::parse(e.toStdString())["Stage"].get<std::string>());
        // The report may concern a charge, so it waits in the outbox, after what was there.
        QCOMPARE(stages, (QStringList{QStringLiteral("Sync Basket To Api"), QStringLiteral("Paid Order Not Sent"), CollectorLogService::outboxStage}));

        const Json told = Json::parse(m_collector->eventsWithStage(CollectorLogService::outboxStage).first().toStdString());
        QCOMPARE(told["@l"].get<std::string>(), std::string("Error"));
        const QString text = QString::fromStdString(told["@x"].get<std::string>());
        // The notice has to be enough to act on: it names the file, how many events were kept,
        // which one was not and why, and where the copy lies.
        for (const QString& part : {file, QStringLiteral("2 events kept"), QStringLiteral("1 put aside"),
                                    QStringLiteral("event 3 (it is cut short, it may record a card charge)"), file + QStringLiteral(".put-aside")})
            QVERIFY2(text.contains(part), qPrintable(text));
        // The single row belongs to the notice; the two events read from the fixture bring none.
        QCOMPARE(m_cloud->rows.size(), 1);
        QVERIFY(QString::fromStdString(m_cloud->rows.first()["log"].get<std::string>()).contains(CollectorLogService::outboxStage));
        QCOMPARE(m_cloud->rows.first()["masterUserId"].get<int>(), 42);

        QFile aside(file + QStringLiteral(".put-aside"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), original);
    }

    // The outbox on a full disk: the event waits in memory, and the kiosk's log says why the
    // file could not take it, as soon as the collector answers.
    void aFullDiskIsToldOnceTheCollectorAnswers() {
        FullDisk disk;
        if (!disk.isReady()) QSKIP(qPrintable(QStringLiteral("no small file system here: ") + disk.whyNot()));
        // Moved before the first send, so the outbox has written nothing elsewhere when the disk
        // is full.
        m_log->outboxPath = disk.filePath(QStringLiteral("log-outbox.json"));
        disk.fill();
        // The collector has to refuse as well. Otherwise the event would be delivered and gone,
        // with nothing left waiting in memory.
        m_collector->script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        send(LogModel{QStringLiteral("While Full")});
        QTRY_COMPARE(g_sendLogErrorReports, 1);
        QVERIFY(m_log->waiting() >= 1);
        // Not even an empty or half-written file is left behind by the write that failed.
        QVERIFY(!QFile::exists(m_log->outboxPath));

        m_collector->clearScripts();
        disk.freeRoom();
        send(LogModel{QStringLiteral("After")});
        // Exactly one notice, although more than one write may have failed while the disk was
        // full.
        QTRY_COMPARE(m_collector->eventsWithStage(CollectorLogService::outboxStage).size(), 1);
        const Json told = Json::parse(m_collector->eventsWithStage(CollectorLogService::outboxStage).first().toStdString());
        const QString text = QString::fromStdString(told["@x"].get<std::string>());
        QVERIFY2(text.contains(QLatin1String("no space left on the disk")) && text.contains(m_log->outboxPath), qPrintable(text));
        QTRY_COMPARE(m_collector->eventsWithStage(QStringLiteral("While Full")).size(), 1);
        QTRY_COMPARE(m_log->waiting(), 0);
    }

    // A new SPService whose init was never called stands for a start-up still under way. Even an
    // error event is dropped at that point, neither kept nor sent.
    void nothingIsSentBeforeThePreferencesAreLoaded() {
        GVariables::install<SPService>(std::make_unique<SPService>());
        send(LogModel{QStringLiteral("Early"), {}, {}, {}, QStringLiteral("boom")});
        QCOMPARE(m_log->waiting(), 0);
        QTest::qWait(50);
        QCOMPARE(m_collector->requests().size() + m_cloud->requests().size(), 0);
    }
};

// Tests two functions that turn values into text, with no server, world or service. It sets the
// time zone itself, so it does not depend on the other class having run first.
class ClefPiecesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        qputenv("TZ", "UTC");
        tzset();
    }

    void theTimestampShowsMicrosecondsOnlyWhenThereAreAny_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        // Milliseconds are written even when they are zero, so the shortest form still has three
        // digits.
        QTest::newRow("whole second") << qint64(0) << QStringLiteral("2026-12-15 06:30:00.000");
        QTest::newRow("milliseconds") << qint64(7000) << QStringLiteral("2026-12-15 06:30:00.007");
        // 7001 is not a multiple of 1000, so all six digits are shown, whereas 7000 in the row
        // above is 7 ms exactly and stays at three.
        QTest::newRow("microseconds") << qint64(7001) << QStringLiteral("2026-12-15 06:30:00.007001");
        QTest::newRow("last microsecond") << qint64(999999) << QStringLiteral("2026-12-15 06:30:00.999999");
    }
    void theTimestampShowsMicrosecondsOnlyWhenThereAreAny() {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(ClefEvent::timestamp(at(micros)), text);
    }

    void textsLoseTheirSecretsWholeJsonOrNot_data() {
        // The rows show three outcomes. In a text that reads as JSON, the secret's member is taken
        // out whole. In one that does not, the value is replaced by (removed) and the rest stays.
        // Where the quotes give no clear end to the value, everything from the name on is left out
        // and its length is given.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        // The word alone is no secret: no colon follows it. The row with "password: CANARY" has
        // one and is cut.
        QTest::newRow("plain text") << QStringLiteral("password reset failed") << QStringLiteral("password reset failed");
        QTest::newRow("broken JSON") << QStringLiteral("{\"password\":") << QStringLiteral("{\"password\":");
        QTest::newRow("cut short") << QStringLiteral("{\"password\":\"s3cret\",\"user\":\"a\"")
                              << QStringLiteral("{\"password\":\"(removed)\",\"user\":\"a\"");
        // The value has no closing quote, so it runs to the end of the text; the replacement
        // brings its own quotes.
        QTest::newRow("cut inside the secret") << QStringLiteral("{\"user\":\"a\",\"password\":\"s3cr")
                              << QStringLiteral("{\"user\":\"a\",\"password\":\"(removed)\"");
        // One stray character after the object means the text is no longer JSON, so the value is
        // replaced and the member is not taken out.
        QTest::newRow("trailing garbage") << QStringLiteral("{\"access_token\":\"tok1\"}x")
                              << QStringLiteral("{\"access_token\":\"(removed)\"}x");
        QTest::newRow("words around it") << QStringLiteral("Login failed: {\"refresh_token\":\"rt1\",\"code\":7} (retry)")
                              << QStringLiteral("Login failed: {\"refresh_token\":\"(removed)\",\"code\":7} (retry)");
        // A value without quotes ends at the comma, and the blanks around the colon are left as
        // they were.
        QTest::newRow("a bare word as the value") << QStringLiteral("{\"Password\" : hunter2,\"a\":1")
                              << QStringLiteral("{\"Password\" : \"(removed)\",\"a\":1");
        // The object is never closed, so all of it to the end of the text counts as the value.
        QTest::newRow("an object as the value, cut") << QStringLiteral("{\"access_token\":{\"v\":\"x\"")
                              << QStringLiteral("{\"access_token\":\"(removed)\"");
        QTest::newRow("a name spelt with escapes") << QStringLiteral("{\"p\\u0061ssword\":\"s3cret\"")
                              << QStringLiteral("{\"p\\u0061ssword\":\"(removed)\"");
        // The outer text is cut but the inner one is complete JSON, so the inner member disappears
        // and {} remains. In the next row the inner text is cut too, and its value is replaced
        // instead.
        QTest::newRow("JSON within a cut text") << QStringLiteral("{\"body\":\"{\\\"kioskPassword\\\":\\\"kp\\\"}\",\"more\":")
                              << QStringLiteral("{\"body\":\"{}\",\"more\":");
        QTest::newRow("cut JSON within a cut text") << QStringLiteral("{\"body\":\"{\\\"kioskPassword\\\":\\\"kp1")
                              << QStringLiteral("{\"body\":\"{\\\"kioskPassword\\\":\\\"(removed)\\\"\"");
        // In a text that cannot be parsed, Token counts as a secret wherever it stands. In whole
        // JSON it does so only within custom data, as a later row shows.
        QTest::newRow("a token in a cut text") << QStringLiteral("{\"Token\":\"k1\"} and more")
                              << QStringLiteral("{\"Token\":\"(removed)\"} and more");
        // A raw tab inside a string is not allowed in strict JSON, yet this text is treated as
        // whole and loses the member.
        QTest::newRow("JSON but for a raw control character") << QStringLiteral("{\"password\":\"s3\tcret\",\"a\":1}")
                                                              << QStringLiteral("{\"a\":1}");
        // The quote before password closes the text that began at x, so the quotes no longer pair
        // up. What is left out, password":"s"}, is 14 characters long.
        QTest::newRow("quotes out of step: the rest is left out") << QStringLiteral("{\"a\":\"x, \"password\":\"s\"}")
                              << QStringLiteral("{\"a\":\"x, \"(the rest, 14 characters that name a secret, left out)");
        // A secret's value never goes, however its name is spelt or wherever it stands.
        QTest::newRow("a name spelt with escapes, its quotes out of step")
            << QStringLiteral("x\" {\"p\\u0061ssword\":\"CANARY\"}")
            << QStringLiteral("x\" {\"(the rest, 24 characters that name a secret, left out)");
        // The 24 characters are counted in the inner text after its escapes are undone, which is
        // why the number equals that of the row above.
        QTest::newRow("the same within a JSON text") << QStringLiteral("{\"note\":\"x\\\" {\\\"p\\\\u0061ssword\\\":\\\"CANARY\\\"}\"}")
                                                     << QStringLiteral("{\"note\":\"x\\\" {\\\"(the rest, 24 characters that name a secret, left out)\"}");
        // JSON does not allow a form feed between a name and its colon, so a strict parser refuses
        // this text. The name must still be tied to its value, as with the vertical tab and the
        // no-break space below.
        QTest::newRow("a form feed before the colon") << QStringLiteral("{\"password\"\f:\"CANARY\",\"a\":1}")
                                                      << QStringLiteral("{\"password\"\f:\"(removed)\",\"a\":1}");
        QTest::newRow("a vertical tab after it") << QStringLiteral("{\"password\":\v\"CANARY\"}")
                                                 << QStringLiteral("{\"password\":\v\"(removed)\"}");
        QTest::newRow("a no-break space beside it") << QStringLiteral("{\"access_token\"\u00A0: \"CANARY\"}")
                                                    << QStringLiteral("{\"access_token\"\u00A0: \"(removed)\"}");
        // The escaped quotes go together with the value, and plain ones take their place.
        QTest::newRow("a value whose quotes are escaped") << QStringLiteral("\"password\": \\\"CANARY\\\" then")
                                                          << QStringLiteral("\"password\": \"(removed)\" then");
        // Without quotes nothing tells where the value ends, so the text stops at the name:
        // "password: CANARY" is 16 characters.
        QTest::newRow("a name and colon in words") << QStringLiteral("Login refused, password: CANARY")
                                                   << QStringLiteral("Login refused, (the rest, 16 characters that name a secret, left out)");
        // Token is removed at any depth below customData, while its neighbour Id stays.
        QTest::newRow("a token in a nested object of custom data")
            << QStringLiteral("{\"customData\":{\"terminal\":{\"Token\":\"CANARY\",\"Id\":\"T1\"}}}")
            << QStringLiteral("{\"customData\":{\"terminal\":{\"Id\":\"T1\"}}}");
        // An object that held just the secret stays as {}, so the list keeps its length.
        QTest::newRow("a token in a custom data list") << QStringLiteral("{\"customData\":[{\"Token\":\"CANARY\"},{\"Id\":\"T1\"}]}")
                                                       << QStringLiteral("{\"customData\":[{},{\"Id\":\"T1\"}]}");
        QTest::newRow("a custom data text holding a list") << QStringLiteral("{\"customData\":\"[{\\\"Token\\\":\\\"CANARY\\\"}]\"}")
                                                           << QStringLiteral("{\"customData\":\"[{}]\"}");
        // Case and blanks in a key are disregarded when it is compared with the secret names.
        QTest::newRow("a key of another case with blanks in it") << QStringLiteral("{\"Pass Word\":\"CANARY\",\"a\":1}")
                                                                 << QStringLiteral("{\"a\":1}");
        // A text with nothing to remove comes back as it was given. Writing it out again from the
        // parsed JSON would have lost the blanks.
        QTest::newRow("nothing secret keeps its spacing") << QStringLiteral("{ \"a\": 1 }") << QStringLiteral("{ \"a\": 1 }");
        QTest::newRow("list of objects") << QStringLiteral("[{\"refresh_token\":\"x\",\"b\":2}]") << QStringLiteral("[{\"b\":2}]");
        QTest::newRow("a token outside custom data stays") << QStringLiteral("{\"Token\":\"path\"}") << QStringLiteral("{\"Token\":\"path\"}");
        // The spelling with an underscore counts as custom data as well.
        QTest::newRow("custom data row") << QStringLiteral("{\"custom_data\":{\"Token\":\"k\",\"Currency\":\"EUR\"}}")
                                         << QStringLiteral("{\"custom_data\":{\"Currency\":\"EUR\"}}");
    }
    void textsLoseTheirSecretsWholeJsonOrNot() {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(LogRedaction::strip(text), stripped);
    }
};

KIOSK_TEST(LogServiceTest)
KIOSK_TEST(ClefPiecesTest)
#include "tst_logservice.moc"
