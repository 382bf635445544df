/*
 * Tests the live connection to the message server at two levels against a server double run by
 * BackendFixture. Tests that build a HubConnection themselves look at frames, time-outs and status
 * changes; those using SignalService look at the stored login, the shared connected flag, the log
 * and the error toast. The usual order is to set up the double and its faults, store a login where
 * the service needs one, install callbacks, connect, and then disturb the connection. What the
 * other side of the socket does arrives later, so such results are polled with QTRY macros.
 */
#include "BackendFixture.h"
#include "TestMain.h"
#include "backend/SignalService.h"
#include "platform/HubConnection.h"
#include "state/SignalStatusProvider.h"
#include "state/GetToast.h"

#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The hub side of the double answers fast: keep-alives every 40 ms, silence noticed after 400 ms.
void quickHub(MessageServerDouble& server) {
    // About ten keep-alives fit into one time-out (400 / 40), so a few late ones on a busy machine
    // do not count as silence.
    server.keepAliveIntervalMs = 40;
    server.keepAliveTimeoutSeconds = 0.4;
}

}  // namespace

class SignalServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void connectGivesConnected() {
        BackendFixture f;
        quickHub(f.server);
        // The service takes its server from the stored login; without this call connect() opens
        // nothing, as the next test shows.
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        QVERIFY(service.current());
        QCOMPARE(service.current()->status(), HubStatus::Connected);
        QCOMPARE(f.server.openHubConnections(), 1);
        QCOMPARE(f.server.startRequests, 1);
        // value(0) gives a default request when none was made, so a missing negotiate fails in the
        // comparison below and not on an index out of range.
        const HttpRequest negotiate = f.server.requestsTo(QStringLiteral("/signalr/negotiate")).value(0);
        QCOMPARE(negotiate.method, QByteArray("GET"));
        QCOMPARE(negotiate.query.queryItemValue(QStringLiteral("clientProtocol")), QStringLiteral("1.5"));
        // The JSON is percent-encoded in the URL and has to be fully decoded before it can be
        // compared.
        QCOMPARE(negotiate.query.queryItemValue(QStringLiteral("connectionData"), QUrl::FullyDecoded), QStringLiteral(R"([{"name":"default"}])"));
        QVERIFY(f.log->events.isEmpty());
    }

    // Having no login is not an error: the task ends normally, there is no current connection, and
    // not even a negotiate is sent.
    void noStoredConnectionOpensNothing() {
        BackendFixture f;
        waitForTask(GVariables::signalService().connect());
        QVERIFY(!GVariables::signalService().current());
        QVERIFY(f.server.requests().isEmpty());
    }

    void hubMessagesReachTheSubscribedMethodOnly() {
        BackendFixture f;
        quickHub(f.server);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        QList<QPair<QString, QString>> received;
        hub.hubCallback = [&](const QString& method, const Json& arguments) { received.append({method, JsonRead::dump(arguments)}); };
        waitForTask(hub.connect());
        // The unsubscribed method is sent first. Had it been delivered, it would be the first
        // entry in the list, and the check for "update" would fail.
        f.server.sendHubMessage(QStringLiteral("other"), Json::array({1}));
        f.server.sendHubMessage(QStringLiteral("update"), Json::array({"ticket", 42}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first, QStringLiteral("update"));
        QCOMPARE(received.first().second, QStringLiteral(R"(["ticket",42])"));
        // The status changes within stop() itself, while the double sees its socket close only
        // later, hence the polling for the count.
        hub.stop();
        QCOMPARE(hub.status(), HubStatus::Disconnected);
        QTRY_COMPARE(f.server.openHubConnections(), 0);
    }

    void hostileHubMessagesAreDroppedAndTheHubGoesOn_data() {
        // A frame is a JSON object in which C is the message id and the outer M the list of
        // invocations. Within an invocation, H is the hub, M the method and A the arguments. The
        // rows break one of these at a time, and the second column is the part of the warning that
        // names the reason.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("error");  // empty: dropped without a word
        // 20,000 characters in all, well below the size bound of 65,536, so it is the depth that
        // gets this refused. It is used both as the arguments of a proper message and as a whole
        // frame.
        const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
        QTest::newRow("hub is a list") << QByteArray(R"({"C":"d-1","M":[{"H":[],"M":"update"}]})") << QStringLiteral("\"H\" is array");
        QTest::newRow("method is a number") << QByteArray(R"({"C":"d-1","M":[{"H":"default","M":5}]})") << QStringLiteral("\"M\" is number");
        QTest::newRow("method is a list") << QByteArray(R"({"M":[{"H":"default","M":["update"]}]})") << QStringLiteral("\"M\" is array");
        QTest::newRow("arguments are a text") << QByteArray(R"({"M":[{"H":"default","M":"update","A":"x"}]})") << QStringLiteral("\"A\" is string");
        QTest::newRow("invocations are an object") << QByteArray(R"({"M":{"H":"default","M":"update"}})") << QStringLiteral("\"M\" is object");
        QTest::newRow("an invocation is a number") << QByteArray(R"({"M":[3]})") << QStringLiteral("A hub invocation is number");
        QTest::newRow("message id is a number") << QByteArray(R"({"C":7,"M":[]})") << QStringLiteral("\"C\" is number");
        QTest::newRow("not JSON") << QByteArray(R"({"C":"d-1","M":[)") << QStringLiteral("Malformed JSON");
        QTest::newRow("arguments 10,000 deep") << QByteArray(R"({"C":"d-1","M":[{"H":"default","M":"update","A":)" + deep + "}]}")
                                               << QStringLiteral("nested deeper than 64 levels");
        QTest::newRow("10,000 deep") << deep << QStringLiteral("nested deeper than 64 levels");
        // Builds one object with the keys k0 to k2999; only the first has no comma before it. The
        // text is about 29,000 characters long, so the key limit of 2,000 is what stops it and not
        // the size bound.
        QByteArray wide = R"({"C":"d-1","M":[{"H":"default","M":"update","A":[{)";
        for (int i = 0; i < 3000; ++i) wide += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
        QTest::newRow("arguments with 3,000 keys") << QByteArray(wide + "}]}]}") << QStringLiteral("more than 2000 keys");
        QTest::newRow("a frame over the size bound")
            << QByteArray(R"({"C":"d-1","M":[{"H":"default","M":"update","A":[")" + QByteArray(70000, 'x') + R"("]}]})")
            << QStringLiteral("Refused frame: it is longer than 65536 characters");
        // A null hub is taken as a message for somebody else, so it is passed over without a
        // warning and the null method is not complained about either.
        QTest::newRow("null hub is no hub of ours") << QByteArray(R"({"M":[{"H":null,"M":null}]})") << QString();
    }
    void hostileHubMessagesAreDroppedAndTheHubGoesOn() {
        QFETCH(QByteArray, frame);
        QFETCH(QString, error);
        BackendFixture f;
        quickHub(f.server);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        QStringList received;
        hub.hubCallback = [&](const QString&, const Json& arguments) { received.append(JsonRead::dump(arguments)); };
        // 64 * 1024 is the 65536 named in the expected warning. The row with 70,000 letters goes
        // over it.
        hub.maxFrameCharacters = 64 * 1024;
        waitForTask(hub.connect());
        // Has to be registered before the frame is sent. QTest also fails the test if the
        // announced message does not come, so this demands the warning as well as hiding it.
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^A hub message was dropped .*") +
                                                                  QRegularExpression::escape(error)));
        f.server.sendHubText(frame);
        // Sent after the bad frame on the same connection, so once "after" has arrived the bad one
        // has been dealt with. A list holding nothing else shows that the bad frame never reached
        // the callback.
        f.server.sendHubMessage(QStringLiteral("update"), Json::array({"after"}));
        QTRY_COMPARE(received, QStringList{QStringLiteral(R"(["after"])")});
        QCOMPARE(hub.status(), HubStatus::Connected);
    }

    void aFailingHubHandlerStaysInsideTheConnection() {
        BackendFixture f;
        quickHub(f.server);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        int calls = 0;
        hub.hubCallback = [&](const QString&, const Json& arguments) {
            // Counted before the throw, so a count of 2 means the handler was called again after
            // it had failed.
            ++calls;
            if (arguments.at(0) == "bad") throw AppError(QStringLiteral("no such ticket"));
        };
        waitForTask(hub.connect());
        // The text of the AppError must turn up in the warning, which shows that the connection
        // caught the exception and reported its reason.
        QTest::ignoreMessage(QtWarningMsg, "The hub message handler failed and was stopped: no such ticket");
        f.server.sendHubMessage(QStringLiteral("update"), Json::array({"bad"}));
        f.server.sendHubMessage(QStringLiteral("update"), Json::array({"good"}));
        QTRY_COMPARE(calls, 2);
        QCOMPARE(hub.status(), HubStatus::Connected);
    }

    // The time-out comes from the server's answer in seconds and is kept in milliseconds, held
    // between shortestTimeOut and longestTimeOut.
    void negotiatedTimeOutsStayInABoundedRange_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("keptMs");
        const qint64 longest = std::chrono::milliseconds(HubConnection::longestTimeOut).count();
        QTest::newRow("1e300 s") << 1e300 << longest;
        // 3e8 s is 3e11 ms, more than the 2,147,483,647 ms that a 32-bit millisecond count can
        // hold.
        QTest::newRow("beyond a timer's range") << 3e8 << longest;
        QTest::newRow("a blink") << 0.001 << qint64(HubConnection::shortestTimeOut.count());
        // Within the range, so it is only converted: 20.0 s becomes 20000 ms.
        QTest::newRow("the usual 20 s") << 20.0 << qint64(20000);
    }
    void negotiatedTimeOutsStayInABoundedRange() {
        QFETCH(double, seconds);
        QFETCH(qint64, keptMs);
        BackendFixture f;
        quickHub(f.server);
        // Must follow quickHub(), which sets 0.4 s, and come before connect(), which reads the
        // value during the negotiation.
        f.server.keepAliveTimeoutSeconds = seconds;
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        if (keptMs != qint64(seconds * 1000))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The hub's KeepAliveTimeout of .* s is out of range")));
        waitForTask(hub.connect());
        QCOMPARE(qint64(hub.keepAliveTimeOut.count()), keptMs);
        QCOMPARE(hub.status(), HubStatus::Connected);
    }

    void keepAliveSilenceIsATransportLoss() {
        BackendFixture f;
        quickHub(f.server);
        // With reconnecting refused, the loss has to end in Disconnected; otherwise the hub could
        // come back and the list of statuses would go on.
        f.server.setFault(QStringLiteral("/signalr/reconnect"), MessageServerDouble::Fault::Error);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        QList<HubStatus> statuses;
        // Installed before connect(), or the first status, Connecting, would be missed.
        hub.statusCallback = [&](HubStatus s) { statuses.append(s); };
        waitForTask(hub.connect());
        f.server.keepAliveIntervalMs = 0;  // the server falls silent, the socket stays open
        QTRY_COMPARE(hub.status(), HubStatus::Disconnected);
        // Silence is first reported as a slow connection and only then treated as a loss. A single
        // status left out or given twice fails the comparison.
        const QList<HubStatus> expected{HubStatus::Connecting, HubStatus::Connected, HubStatus::SlowConnection,
                                        HubStatus::Reconnecting, HubStatus::Disconnected};
        QCOMPARE(statuses, expected);
    }

    void aDroppedSocketReconnectsWhenTheServerTakesItBack() {
        BackendFixture f;
        quickHub(f.server);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        QList<HubStatus> statuses;
        hub.statusCallback = [&](HubStatus s) { statuses.append(s); };
        waitForTask(hub.connect());
        f.server.dropHubConnections();
        // Counts the connections opened so far, so 2 means the first one and its replacement. It
        // is waited for before the status, because right after the drop the status may still read
        // Connected from the old socket.
        QTRY_COMPARE(f.server.hubConnectionsOpened, 2);
        QTRY_COMPARE(hub.status(), HubStatus::Connected);
        QVERIFY(statuses.contains(HubStatus::Reconnecting));
        QCOMPARE(f.server.requestsTo(QStringLiteral("/signalr/reconnect")).size(), 1);
    }

    // The two kinds of loss are crossed with the two states of the app, because a toast must
    // depend on the app's state and not on how the connection was lost.
    void aDropShowsTheToastOnlyWhileResumed_data() {
        QTest::addColumn<bool>("resumed");
        QTest::addColumn<bool>("silence");  // else the socket is dropped
        QTest::newRow("dropped, resumed") << true << false;
        QTest::newRow("dropped, paused") << false << false;
        QTest::newRow("silent, resumed") << true << true;
        QTest::newRow("silent, paused") << false << true;
    }
    void aDropShowsTheToastOnlyWhileResumed() {
        QFETCH(bool, resumed);
        QFETCH(bool, silence);
        BackendFixture f;
        quickHub(f.server);
        // Without this fault the hub would reconnect by itself, and the connected flag would not
        // have to go down.
        f.server.setFault(QStringLiteral("/signalr/reconnect"), MessageServerDouble::Fault::Error);
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        QStringList toasts;
        service.showConnectionErrorToast = [&](const QString& detail) { toasts.append(detail); };
        // The flag is remembered at connect: it was up before, so a drop is worth a toast.
        GVariables::signalStatusProvider().setConnected(true);
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        // Done after connecting, so the pause affects only how the loss is shown, not the connect.
        if (!resumed) GVariables::signalStatusProvider().changeApplife(Qt::ApplicationInactive);
        if (silence)
            f.server.keepAliveIntervalMs = 0;
        else
            f.server.dropHubConnections();
        QTRY_VERIFY(!GVariables::signalStatusProvider().connected());
        // The toasts are not polled for, so the toast must already be out when the flag is seen to
        // be down. While paused the flag still goes down, but the list stays empty.
        QCOMPARE(toasts, resumed ? QStringList{QStringLiteral("disconnected")} : QStringList{});
    }

    // The counterpart of the test above: the flag is not raised beforehand. connect() raises it on
    // success, yet what counts for the toast is its value before that.
    void noToastWhenTheFlagWasDownAtConnect() {
        BackendFixture f;
        quickHub(f.server);
        f.server.setFault(QStringLiteral("/signalr/reconnect"), MessageServerDouble::Fault::Error);
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        int toasts = 0;
        service.showConnectionErrorToast = [&](const QString&) { ++toasts; };
        waitForTask(service.connect());
        f.server.dropHubConnections();
        QTRY_VERIFY(!GVariables::signalStatusProvider().connected());
        QCOMPARE(toasts, 0);
    }

    // Covers the three stages of a connect: negotiate, the transport, and start. The fault travels
    // as an int, as a column needs a type known to QTest, and is cast back in the test.
    void aRefusedNegotiateIsLoggedAndGivesNone_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fault");
        QTest::newRow("negotiate error") << QStringLiteral("/signalr/negotiate") << int(MessageServerDouble::Fault::Error);
        QTest::newRow("negotiate not JSON") << QStringLiteral("/signalr/negotiate") << int(MessageServerDouble::Fault::NonJson);
        QTest::newRow("negotiate dropped") << QStringLiteral("/signalr/negotiate") << int(MessageServerDouble::Fault::Drop);
        QTest::newRow("transport refused") << QStringLiteral("/signalr/connect") << int(MessageServerDouble::Fault::Error);
        QTest::newRow("start refused") << QStringLiteral("/signalr/start") << int(MessageServerDouble::Fault::Error);
    }
    void aRefusedNegotiateIsLoggedAndGivesNone() {
        QFETCH(QString, path);
        QFETCH(int, fault);
        BackendFixture f;
        quickHub(f.server);
        f.server.setFault(path, MessageServerDouble::Fault(fault));
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        int toasts = 0;
        service.showConnectionErrorToast = [&](const QString&) { ++toasts; };
        // With the flag up, a toast would be allowed, so the count of 0 below means that a failed
        // connect is reported through the log alone.
        GVariables::signalStatusProvider().setConnected(true);
        waitForTask(service.connect());  // never fails its caller
        QVERIFY(!service.current());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("SignalR")).size(), 1);
        QVERIFY(!f.log->eventsWithStage(QStringLiteral("SignalR")).first().error.value_or(QString()).isEmpty());
        QCOMPARE(toasts, 0);
        // When start is refused the socket is already open, so giving up must also close it.
        QTRY_COMPARE(f.server.openHubConnections(), 0);
    }

    void aSecondConnectClosesTheFirst() {
        BackendFixture f;
        quickHub(f.server);
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        int toasts = 0;
        service.showConnectionErrorToast = [&](const QString&) { ++toasts; };
        waitForTask(service.connect());
        HubConnection* first = service.current();
        // The id is copied now because the first connection is replaced by the next connect(),
        // after which the pointer must not be used.
        const QString firstId = first->connectionId();
        waitForTask(service.connect());
        QVERIFY(service.current());
        QVERIFY(service.current()->connectionId() != firstId);
        QTRY_COMPARE(f.server.openHubConnections(), 1);
        // Two opened in total with one still open means the old connection was closed and not
        // merely forgotten. The single abort request shows that the server was told.
        QCOMPARE(f.server.hubConnectionsOpened, 2);
        QCOMPARE(f.server.requestsTo(QStringLiteral("/signalr/abort")).size(), 1);
        // The first one's status callback was detached before it was stopped.
        QVERIFY(GVariables::signalStatusProvider().connected());
        QCOMPARE(toasts, 0);
    }

    void aConnectStartedWhileAnotherIsUnderWayEndsTheFirst() {
        BackendFixture f;
        quickHub(f.server);
        f.storeLogin();
        HttpReply slow = HttpReply::json("{}");
        SignalService& service = GVariables::signalService();
        // The first connect waits on a stalled start; the second one takes over.
        f.server.setFault(QStringLiteral("/signalr/start"), MessageServerDouble::Fault::Stall);
        auto first = service.connect();
        // Once the start request has arrived, the first connect is known to be stalled in the
        // middle, with its socket open. Starting the second one earlier would test a different
        // moment.
        QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/signalr/start")).size(), 1);
        f.server.setFault(QStringLiteral("/signalr/start"), MessageServerDouble::Fault::None);
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        // The overtaken task must still come to an end, or its caller would wait forever. The
        // checks after it make sure that its late finish does not take away or close the second
        // connection.
        waitForTask(std::move(first));
        QVERIFY(service.current());
        QCOMPARE(service.current()->status(), HubStatus::Connected);
        QTRY_COMPARE(f.server.openHubConnections(), 1);
    }

    void theDefaultToastGoesToTheSharedToast() {
        BackendFixture f;
        GetToast& toast = GVariables::toasts();
        toast.bind();
        // A service of its own, so that showConnectionErrorToast is still the default and not a
        // callback put in by another test. The detail is added in brackets after the toast's own
        // text.
        SignalService service;
        service.showConnectionErrorToast(QStringLiteral("Disconnected"));
        QVERIFY2(toast.text().endsWith(QLatin1String(" (Disconnected)")), qPrintable(toast.text()));
    }
};

KIOSK_TEST(SignalServiceTest)
#include "tst_signalservice.moc"
