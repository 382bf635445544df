/*
 * Runs the terminal probe against a server double and checks both the outcome of its task and the
 * connected flag kept by the setting provider. Each case sets that flag to true first, so a false
 * afterwards can only come from the probe. A stalled, erroneous, non-JSON or dropped answer fails
 * the task and clears the flag, while an answered probe, or one without a stored connection,
 * leaves it set.
 */
#include "BackendFixture.h"
#include "TestMain.h"
#include "backend/TerminalService.h"
#include "state/SettingProvider.h"

// The reachability probe.
class TerminalProbeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStalledProbeFailsAndClearsTheFlag() {
        BackendFixture f;
        // Without a stored login the probe sends no request, as noStoredConnectionSendsNothing
        // shows, and the fault would never be met.
        f.storeLogin();
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault::Stall);
        GVariables::settingProvider().setIsConnectedToTerminal(true);
        TerminalService terminal;
        // Shortened before the call, so that the stalled request gives up after 200 ms.
        terminal.probeTimeOut = std::chrono::milliseconds(200);
        QVERIFY(failureOf(terminal.messageServerAdrressControl()).startsWith(QLatin1String("TimeoutException")));
        QVERIFY(!GVariables::settingProvider().isConnectedToTerminal());
    }

    void otherFailuresAlsoClearTheFlag_data() {
        // The enum travels as an int and is cast back in the test body.
        QTest::addColumn<int>("fault");
        QTest::newRow("server error") << int(MessageServerDouble::Fault::Error);
        QTest::newRow("not JSON") << int(MessageServerDouble::Fault::NonJson);
        QTest::newRow("dropped") << int(MessageServerDouble::Fault::Drop);
    }
    void otherFailuresAlsoClearTheFlag() {
        QFETCH(int, fault);
        BackendFixture f;
        f.storeLogin();
        f.server.setFault(QStringLiteral("/api/graphql"), MessageServerDouble::Fault(fault));
        GVariables::settingProvider().setIsConnectedToTerminal(true);
        TerminalService terminal;
        QVERIFY(!failureOf(terminal.messageServerAdrressControl()).isEmpty());
        QVERIFY(!GVariables::settingProvider().isConnectedToTerminal());
    }

    void aReachableServerAnswersAndKeepsTheFlag() {
        BackendFixture f;
        f.storeLogin();
        // The same token is listed at the server and stored on the client, so both sides agree.
        f.server.issuedTokens.append(QStringLiteral("abc"));
        f.storeToken(QStringLiteral("abc"));
        GVariables::settingProvider().setIsConnectedToTerminal(true);
        TerminalService terminal;
        const std::optional<Json> value = waitForTask(terminal.messageServerAdrressControl());
        QVERIFY(value.has_value());
        QCOMPARE(f.server.documents.last(), QStringLiteral("mutation {messageServerAdrressControl}"));
        QVERIFY(GVariables::settingProvider().isConnectedToTerminal());
    }

    void noStoredConnectionSendsNothing() {
        BackendFixture f;
        GVariables::settingProvider().setIsConnectedToTerminal(true);
        TerminalService terminal;
        // A missing connection is an empty result, not a failure, and says nothing about
        // reachability.
        QVERIFY(!waitForTask(terminal.messageServerAdrressControl()).has_value());
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(GVariables::settingProvider().isConnectedToTerminal());
    }
};

KIOSK_TEST(TerminalProbeTest)
#include "tst_terminalservice.moc"
