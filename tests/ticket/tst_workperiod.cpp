/*
 * Drives the service's getEndOfDayInfo against the fixture's HTTP server double and checks the
 * period it returns, the request it sends and the log events it leaves. Each test sets the device
 * number, prepares the server's answer for the helper path, and then gets its service from one
 * helper function, which points the settings form at that server. Only then does it start the
 * request. Failures come back as text, so the tests compare how that text begins.
 */
#include "TestMain.h"
#include "TicketFixture.h"
#include "platform/DeviceInfoFunc.h"
#include "backend/EndOfDayService.h"

using Json = nlohmann::ordered_json;

namespace {

// A null port selects the server's own port; any other text goes into the form unchanged, so "80a"
// reaches the service as typed. The lambda holds its own copies of the address and port text, but
// the fixture must outlive the request because its server answers it.
EndOfDayService serviceFor(const TicketFixture& f, const QString& port = {}) {
    EndOfDayService service;
    const QString portText = port.isNull() ? QString::number(f.server.port()) : port;
    service.settingsForm = [address = f.server.host(), portText] {
        return std::optional<Json>(Json{{"messageServerAddress", address.toStdString()}, {"messagePort", portText.toStdString()}});
    };
    return service;
}

}  // namespace

// The work-period question asked before an order starts.
class WorkPeriodTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the first row only the first period ends at 06:00 on the 15th; the second ends at 23:00
    // on the 14th, so returning the wrong one fails on both dates.
    void answersTheFirstWorkPeriodOrNone_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("start");  // empty: none
        QTest::newRow("one of two") << QByteArray(R"([{"WorkPeriods":[{"StartDate":"2026-12-15 06:00","EndDate":"2026-12-15 06:00"},)"
                                                  R"({"StartDate":"2026-12-14 06:00","EndDate":"2026-12-14 23:00"}]}])")
                                    << QStringLiteral("2026-12-15 06:00");
        // An empty list and an absent WorkPeriods key both count as no period, not as a failure.
        QTest::newRow("empty list") << QByteArray(R"([{"WorkPeriods":[]}])") << QString();
        QTest::newRow("no list") << QByteArray(R"([{}])") << QString();
    }
    void answersTheFirstWorkPeriodOrNone() {
        QFETCH(QByteArray, body);
        QFETCH(QString, start);
        TicketFixture f;
        // The space in the number is deliberate: the form body must carry it as %20, not as a plus
        // sign.
        f.world.withDeviceNumber().device().number = QStringLiteral("machine 42");
        f.server.script(QStringLiteral("/api/helper"), HttpReply::json(body));
        EndOfDayService service = serviceFor(f);

        const std::optional<WorkPeriodsModel> period = waitForTask(service.getEndOfDayInfo());

        QCOMPARE(period.has_value(), !start.isEmpty());
        if (period) {
            QCOMPARE(period->startDate, std::optional<QString>(start));
            // The end date is fixed here because just one row yields a period.
            QCOMPARE(period->endDate, std::optional<QString>(QStringLiteral("2026-12-15 06:00")));
        }
        // Form fields in their order, and no bearer token although one is stored.
        const HttpRequest sent = f.server.requestsTo(QStringLiteral("/api/helper")).first();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.body, QByteArray("query=wp&serial=machine%2042"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(sent.header("authorization").isEmpty());
        // The rows without a period must leave the log empty too.
        QVERIFY(f.log->events.isEmpty());
    }

    // Here the reply is built from the server double's own workPeriods rather than from a scripted
    // body, in the same nesting: a list holding an object with a WorkPeriods list.
    void theDoubleAnswersTheWorkPeriodsItHolds() {
        TicketFixture f;
        f.world.withDeviceNumber().device().number = QStringLiteral("m1");
        f.server.workPeriods = Json::array({Json{{"WorkPeriods", Json::array({Json{{"StartDate", "a"}, {"EndDate", "b"}}})}}});
        EndOfDayService service = serviceFor(f);
        const std::optional<WorkPeriodsModel> period = waitForTask(service.getEndOfDayInfo());
        QVERIFY(period);
        QCOMPARE(period->endDate, std::optional<QString>(QStringLiteral("b")));
    }

    // Each row breaks one condition and leaves the others good, so the expected text can only come
    // from that condition.
    void failuresAreLoggedExceptAMissingForm_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("form");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");  // the start of the failure's text
        QTest::addColumn<bool>("logged");
        QTest::newRow("no device number") << QString() << true << QString() << QByteArray("[{}]") << 200
                                          << QStringLiteral("Device Id Not Found") << true;
        // The one failure that leaves no log event: without a saved form there is nothing to
        // connect to.
        QTest::newRow("no saved form") << QStringLiteral("m1") << false << QString() << QByteArray("[{}]") << 200
                                       << QStringLiteral("Settings not found") << false;
        QTest::newRow("status 500") << QStringLiteral("m1") << true << QString() << QByteArray("[{}]") << 500
                                    << QStringLiteral("Get Wp request failed") << true;
        // The outermost JSON value must be a list; an object is rejected even though it has the
        // WorkPeriods key.
        QTest::newRow("not a list") << QStringLiteral("m1") << true << QString() << QByteArray(R"({"WorkPeriods":[]})") << 200
                                    << QStringLiteral("Type error") << true;
        QTest::newRow("port not a number") << QStringLiteral("m1") << true << QStringLiteral("80a") << QByteArray("[{}]") << 200
                                           << QStringLiteral("FormatException") << true;
    }
    void failuresAreLoggedExceptAMissingForm() {
        QFETCH(QString, device);
        QFETCH(bool, form);
        QFETCH(QString, port);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QFETCH(bool, logged);
        TicketFixture f;
        f.world.withDeviceNumber().device().number = device;
        f.server.script(QStringLiteral("/api/helper"), HttpReply::json(body, status));
        EndOfDayService service = serviceFor(f, port);
        // Replaces the form that serviceFor installed with one that answers an empty optional,
        // before the request reads it.
        if (!form) service.settingsForm = [] { return std::optional<Json>(); };

        const QString text = failureOf(service.getEndOfDayInfo());

        QVERIFY2(text.startsWith(failure), qPrintable(text));
        const QList<LogModel> events = f.log->eventsWithStage(QStringLiteral("Get End Of Day Info"));
        QCOMPARE(events.size(), logged ? 1 : 0);
        // The logged error must equal the whole failure text, not just its start.
        if (logged) QCOMPARE(events.first().error, std::optional<QString>(text));
    }

    void aStalledHelperEndsWithTheRequestTimeOut() {
        TicketFixture f;
        f.world.withDeviceNumber().device().number = QStringLiteral("m1");
        f.server.setFault(QStringLiteral("/api/helper"), MessageServerDouble::Fault::Stall);
        // Set before the request starts; 200 ms keeps the wait on a server that does not answer
        // short.
        GVariables::apiService().defaultTimeOut = std::chrono::milliseconds(200);
        EndOfDayService service = serviceFor(f);
        QVERIFY(failureOf(service.getEndOfDayInfo()).startsWith(QLatin1String("TimeoutException")));
    }
};

KIOSK_TEST(WorkPeriodTest)
#include "tst_workperiod.moc"
