#include "BackendFixture.h"
#include "TestMain.h"
#include "backend/SignalService.h"
#include "platform/HubConnection.h"
#include "state/SignalStatusProvider.h"
#include "ui/GetToast.h"

#include <QSignalSpy>

namespace {

// The hub side of the double answers fast: keep-alives every 40 ms, silence noticed after 400 ms.
void quickHub(MessageServerDouble& server) {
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
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        QVERIFY(service.current());
        QCOMPARE(service.current()->status(), HubStatus::Connected);
        QCOMPARE(f.server.openHubConnections(), 1);
        QCOMPARE(f.server.startRequests, 1);
        const HttpRequest negotiate = f.server.requestsTo(QStringLiteral("/signalr/negotiate")).value(0);
        QCOMPARE(negotiate.method, QByteArray("GET"));
        QCOMPARE(negotiate.query.queryItemValue(QStringLiteral("clientProtocol")), QStringLiteral("1.5"));
        QCOMPARE(negotiate.query.queryItemValue(QStringLiteral("connectionData"), QUrl::FullyDecoded), QStringLiteral(R"([{"name":"default"}])"));
        QVERIFY(f.log->events.isEmpty());
    }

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
        f.server.sendHubMessage(QStringLiteral("other"), Json::array({1}));
        f.server.sendHubMessage(QStringLiteral("update"), Json::array({"ticket", 42}));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first, QStringLiteral("update"));
        QCOMPARE(received.first().second, QStringLiteral(R"(["ticket",42])"));
        hub.stop();
        QCOMPARE(hub.status(), HubStatus::Disconnected);
        QTRY_COMPARE(f.server.openHubConnections(), 0);
    }

    void keepAliveSilenceIsATransportLoss() {
        BackendFixture f;
        quickHub(f.server);
        f.server.setFault(QStringLiteral("/signalr/reconnect"), MessageServerDouble::Fault::Error);
        HubConnection hub(f.server.url(QStringLiteral("/")), QStringLiteral("default"), {QStringLiteral("update")});
        QList<HubStatus> statuses;
        hub.statusCallback = [&](HubStatus s) { statuses.append(s); };
        waitForTask(hub.connect());
        f.server.keepAliveIntervalMs = 0;  // the server falls silent, the socket stays open
        QTRY_COMPARE_WITH_TIMEOUT(hub.status(), HubStatus::Disconnected, 5000);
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
        QTRY_COMPARE(f.server.hubConnectionsOpened, 2);
        QTRY_COMPARE(hub.status(), HubStatus::Connected);
        QVERIFY(statuses.contains(HubStatus::Reconnecting));
        QCOMPARE(f.server.requestsTo(QStringLiteral("/signalr/reconnect")).size(), 1);
    }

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
        f.server.setFault(QStringLiteral("/signalr/reconnect"), MessageServerDouble::Fault::Error);
        f.storeLogin();
        SignalService& service = GVariables::signalService();
        QStringList toasts;
        service.showConnectionErrorToast = [&](const QString& detail) { toasts.append(detail); };
        // The flag is remembered at connect: it was up before, so a drop is worth a toast.
        GVariables::signalStatusProvider().setConnected(true);
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        if (!resumed) GVariables::signalStatusProvider().changeApplife(Qt::ApplicationInactive);
        if (silence)
            f.server.keepAliveIntervalMs = 0;
        else
            f.server.dropHubConnections();
        QTRY_VERIFY_WITH_TIMEOUT(!GVariables::signalStatusProvider().connected(), 5000);
        QCOMPARE(toasts, resumed ? QStringList{QStringLiteral("disconnected")} : QStringList{});
    }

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
        GVariables::signalStatusProvider().setConnected(true);
        waitForTask(service.connect());  // never fails its caller
        QVERIFY(!service.current());
        QCOMPARE(f.log->eventsWithStage(QStringLiteral("SignalR")).size(), 1);
        QVERIFY(!f.log->eventsWithStage(QStringLiteral("SignalR")).first().error.value_or(QString()).isEmpty());
        QCOMPARE(toasts, 0);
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
        const QString firstId = first->connectionId();
        waitForTask(service.connect());
        QVERIFY(service.current());
        QVERIFY(service.current()->connectionId() != firstId);
        QTRY_COMPARE(f.server.openHubConnections(), 1);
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
        QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/signalr/start")).size(), 1);
        f.server.setFault(QStringLiteral("/signalr/start"), MessageServerDouble::Fault::None);
        waitForTask(service.connect());
        QVERIFY(GVariables::signalStatusProvider().connected());
        waitForTask(std::move(first));
        QVERIFY(service.current());
        QCOMPARE(service.current()->status(), HubStatus::Connected);
        QTRY_COMPARE(f.server.openHubConnections(), 1);
    }

    void theDefaultToastGoesToTheSharedToast() {
        BackendFixture f;
        GetToast& toast = GVariables::toasts();
        toast.bind();
        SignalService service;
        service.showConnectionErrorToast(QStringLiteral("Disconnected"));
        QVERIFY2(toast.text().endsWith(QLatin1String(" (Disconnected)")), qPrintable(toast.text()));
    }
};

KIOSK_TEST(SignalServiceTest)
#include "tst_signalservice.moc"
