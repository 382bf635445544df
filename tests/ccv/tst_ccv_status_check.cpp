/*
 * Drives the client's terminal status check against a simulated terminal and checks what the
 * customer ends up seeing. A check sends GetStatus; a ready answer opens the main screen or leaves
 * the payment-type dialog in place, while a ReprintTicket answer leads to RepeatLastMessage,
 * TicketReprint and another GetStatus, until a counter stops the loop. Failures end in a message
 * dialog. The screens live in the global navigator and the settings in a global provider, so each
 * test creates a TestWorld first and then the rig that uses it.
 */
#include "CcvClientRig.h"
#include "SilentTcpListener.h"
#include "TestMain.h"
#include "ui/KioskScreens.h"

#include <QTcpServer>

using Behaviour = CcvTerminalSimulator::Behaviour;

namespace {

const QString getStatus = QStringLiteral("GetStatus");
const QString repeat = QStringLiteral("RepeatLastMessage");
const QString reprint = QStringLiteral("TicketReprint");
// The rig reports open routes by file name without a folder, so these are compared with its stack
// and its list of opened routes.
const QString mainScreen = QStringLiteral("MainScreen.qml");
const QString loading = QStringLiteral("FullScreenLoadingDialog.qml");
const QString message = QStringLiteral("MessageDialog.qml");

// The payment-type dialog from which the customer switched to CCV.
RouteHandle* openPaymentTypeDialog() {
    RouteSpec dialog;
    dialog.source = KioskScreens::qml(QStringLiteral("dialogs/PaymentTypeDialog.qml"));
    dialog.kind = RouteKind::Dialog;
    return GVariables::navigator().open(dialog);
}

QString topMessage() {
    // An empty stack and a route without a message both give an empty string, so a comparison
    // fails cleanly instead of dereferencing null.
    RouteHandle* top = GVariables::navigator().top();
    return top ? top->properties().value(QStringLiteral("message")).toString() : QString();
}

// Stands for the payment type chosen before the switch to CCV. Tests that start from the
// payment-type dialog pass it to the check; the others leave it out.
PaymentTypes previousType() {
    PaymentTypes cash;
    cash.name = QStringLiteral("Cash");
    cash.paymentKind = PaymentTypeEnum::cash;
    return cash;
}

}  // namespace

class CcvStatusCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Readiness is judged loosely: a busy terminal, an empty sub-status, a missing overall status
    // and even an answer of the wrong kind all let the customer continue.
    void aReadyTerminalOpensTheMainScreen_data() {
        QTest::addColumn<QString>("subStatus");
        QTest::addColumn<QString>("rawAnswer");
        QTest::newRow("ready") << QStringLiteral("Ready") << QString();
        QTest::newRow("busy") << QStringLiteral("Busy") << QString();
        QTest::newRow("empty sub-status") << QString() << QString();
        QTest::newRow("no overall status") << QString()
                                           << QStringLiteral("<ServiceResponse RequestType=\"GetStatus\" RequestID=\"220\" OverallResult=\"Success\"/>");
        QTest::newRow("a card answer") << QString()
                                       << QStringLiteral("<CardServiceResponse RequestType=\"GetStatus\" RequestID=\"220\" OverallResult=\"Success\"/>");
    }
    void aReadyTerminalOpensTheMainScreen() {
        QFETCH(QString, subStatus);
        QFETCH(QString, rawAnswer);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setTerminalSubStatus(subStatus);
        // A raw answer replaces the generated one entirely, so the sub-status set above has no
        // effect in the last two rows.
        if (!rawAnswer.isEmpty()) rig.sim.setRawAnswer(getStatus, rawAnswer);
        GVariables::navigator().open(KioskScreens::attractScreen());
        // Starts with the flag set and the attract screen open, so the checks below prove that the
        // main screen replaced the one and cleared the other.
        GVariables::settingProvider().setInAdOrHome(true);

        waitForTask(rig.client->checkCCVTerminalStatus());
        // The task ends once the request is under way and does not wait for the terminal's answer,
        // so the results have to be polled for.
        QTRY_COMPARE(rig.sim.requestIds(getStatus), QStringList{QStringLiteral("220")});
        QTRY_COMPARE(CcvClientRig::stack(), QStringList{mainScreen});
        QVERIFY(!GVariables::settingProvider().inAdOrHome());
        QCOMPARE(rig.client->statusCheckCount(), 0);
        QTRY_VERIFY(rig.settled());
    }

    void aReadyTerminalLeavesTheCustomerInThePaymentTypeDialog() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        openPaymentTypeDialog();
        GVariables::settingProvider().setInAdOrHome(true);
        waitForTask(rig.client->checkCCVTerminalStatus(previousType()));
        QTRY_VERIFY(rig.settled());
        // This test expects nothing to change, which would also hold before the answer arrived.
        // Waiting for the logged response proves that it was handled before the stack is compared.
        QTRY_COMPARE(rig.logged(QStringLiteral("CCV Service Response")), 1);
        QCOMPARE(CcvClientRig::stack(), QStringList{QStringLiteral("PaymentTypeDialog.qml")});
        QVERIFY(GVariables::settingProvider().inAdOrHome());
    }

    void twoReprintsThenAReadyTerminal() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setLastTransactionId(QStringLiteral("481"));
        // Two queued entries make the first two status answers ask for a reprint; the third falls
        // back to the default, Ready. That gives three status requests and two rounds of repeat
        // and reprint.
        rig.sim.queueTerminalSubStatuses({QStringLiteral("ReprintTicket"), QStringLiteral("ReprintTicket")});
        // Asked from the payment-type dialog: the retry after a reprint opens the main screen anyway.
        openPaymentTypeDialog();
        waitForTask(rig.client->checkCCVTerminalStatus(previousType()));
        QTRY_COMPARE(CcvClientRig::stack(), QStringList{mainScreen});
        QCOMPARE(rig.sim.requestCount(getStatus), 3);
        QCOMPARE(rig.sim.requestIds(repeat), (QStringList{QStringLiteral("325"), QStringLiteral("325")}));
        QTRY_COMPARE(rig.sim.requestCount(reprint), 2);
        // The repeat requests go out with the fixed ID 325. The reprint uses 481, the transaction
        // named in the answer to the repeat.
        QCOMPARE(rig.sim.requestIds(reprint).first(), QStringLiteral("481"));
        // Each reprint round opens a loading dialog of its own. Only the main screen is left at
        // the end, so the payment-type dialog was closed too.
        QCOMPARE(rig.opened, (QStringList{QStringLiteral("PaymentTypeDialog.qml"), loading, loading, mainScreen}));
        // A ready answer resets the counter, so earlier reprints do not count towards the limit in
        // a later check.
        QCOMPARE(rig.client->statusCheckCount(), 0);
    }

    void aThirdReprintInARowMakesTheTerminalUnusable() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        // Set as the lasting answer and not queued, so the terminal never becomes ready. The
        // counter goes 1, 2, 3, and the third answer ends the loop with the error.
        rig.sim.setTerminalSubStatus(QStringLiteral("ReprintTicket"));
        waitForTask(rig.client->checkCCVTerminalStatus());
        QTRY_COMPARE(rig.client->statusCheckCount(), 3);
        QTRY_COMPARE(CcvClientRig::stack(), QStringList{message});
        QCOMPARE(topMessage(), QStringLiteral("Cannot select CCV. Please contact your administrator."));
        // Every loading dialog was closed before the error dialog opened.
        QCOMPARE(rig.opened, (QStringList{loading, loading, loading, message}));
        QCOMPARE(rig.sim.requestCount(getStatus), 3);
        // The main screen did not open, so the flag that a ready answer clears is still set.
        QVERIFY(GVariables::settingProvider().inAdOrHome());
        QTRY_VERIFY(rig.settled());

        // The counter stays up: a further reprint answer shows the error again at once.
        GVariables::navigator().pop();
        // The error was popped first, so the message found below must be a new one. The counter
        // goes from 3 to 4 with a single further status request.
        waitForTask(rig.client->checkCCVTerminalStatus());
        QTRY_COMPARE(rig.client->statusCheckCount(), 4);
        QTRY_COMPARE(CcvClientRig::stack(), QStringList{message});
        QCOMPARE(rig.sim.requestCount(getStatus), 4);
    }

    void anUnreachableTerminalShowsTheConnectionError_data() {
        QTest::addColumn<bool>("fromDialog");
        QTest::addColumn<bool>("silent");  // no answer to the connection attempt
        QTest::newRow("refused") << false << false;
        QTest::newRow("refused, from the payment-type dialog") << true << false;
        QTest::newRow("timed out") << false << true;
    }
    void anUnreachableTerminalShowsTheConnectionError() {
        QFETCH(bool, fromDialog);
        QFETCH(bool, silent);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        SilentTcpListener quiet;
        quint16 port = 0;
        if (silent) {
            if (!quiet.start()) QSKIP("The system would not let a listening socket go silent");
            port = quiet.port();
            // Shortens the connection timeout so that the row without an answer finishes quickly.
            rig.client->connectTimeout = std::chrono::milliseconds(200);
        } else {
            // Listening on port 0 lets the system pick a free port. The server is destroyed at the
            // end of this block, so the port is known but nobody accepts there and the connection
            // is refused.
            QTcpServer gone;
            QVERIFY(gone.listen(QHostAddress(QHostAddress::LocalHost), 0));
            port = gone.serverPort();
        }
        // Replaces the terminal address the rig had selected, so the check goes to the dead port
        // and not to the simulator.
        CcvClientRig::selectTerminal(QStringLiteral("127.0.0.1"), QString::number(port));
        if (fromDialog)
            waitForTask(rig.client->checkCCVTerminalStatus(previousType(), openPaymentTypeDialog()));
        else
            waitForTask(rig.client->checkCCVTerminalStatus());
        // Only the message is open in all three rows: when the check was given the dialog's
        // handle, the failure closed that dialog first.
        QCOMPARE(CcvClientRig::stack(), QStringList{message});
        QVERIFY2(topMessage().startsWith(QLatin1String("Can not connected to CCV: ")), qPrintable(topMessage()));
        // The reason comes from the socket layer, so only its key word is matched, in either case.
        QVERIFY(topMessage().contains(silent ? QLatin1String("timed out") : QLatin1String("refused"), Qt::CaseInsensitive));
        QVERIFY(!topMessage().contains(QLatin1String("SocketException")));
        // The stage name is matched exactly as the client logs it, spelling included.
        QCOMPARE(rig.logged(QStringLiteral("CVV Socket Connection Error")), 1);
        // Try again closes it; the order does not start.
        GVariables::navigator().top()->trigger(QStringLiteral("tryAgain"));
        QCOMPARE(CcvClientRig::stack(), QStringList{});
    }

    // Another program holds the device port: the terminal could not reach the kiosk, so nothing
    // is asked, and the connection error names the port.
    void aDevicePortHeldByAnotherProgramIsShown_data() {
        QTest::addColumn<bool>("fromDialog");
        QTest::newRow("from the attract screen") << false;
        QTest::newRow("from the payment-type dialog") << true;
    }
    void aDevicePortHeldByAnotherProgramIsShown() {
        QFETCH(bool, fromDialog);
        TestWorld world;
        // With false the rig leaves the setup to the test, which starts the simulator and selects
        // the terminal itself. The device port must be taken before the client tries to open it.
        CcvClientRig rig{world, false};
        QVERIFY(rig.sim.listen());
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress(QHostAddress::LocalHost), 0));
        // The squatter already listens on this port and stays alive for the whole test, so the
        // device channel cannot bind it.
        rig.client->deviceChannel().setPort(squatter.serverPort());
        CcvClientRig::selectTerminal(QStringLiteral("127.0.0.1"), QString::number(rig.sim.port()));
        if (fromDialog)
            waitForTask(rig.client->checkCCVTerminalStatus(previousType(), openPaymentTypeDialog()));
        else
            waitForTask(rig.client->checkCCVTerminalStatus());
        const QString named = QStringLiteral("The kiosk's CCV device port %1 is held by another program: the card terminal cannot reach the kiosk")
                                  .arg(squatter.serverPort());
        QCOMPARE(CcvClientRig::stack(), QStringList{message});
        QCOMPARE(topMessage(), QStringLiteral("Can not connected to CCV: ") + named);
        const auto logged = rig.log->eventsWithStage(QStringLiteral("CCV Socket Create"));
        QCOMPARE(logged.size(), 1);
        // The log entry carries the bare reason, while the dialog puts the connection error prefix
        // in front of the same text.
        QCOMPARE(logged.first().error, named);
        // Gives a wrongly sent request time to reach the simulator; without the pause the empty
        // list would prove little.
        QTest::qWait(30);
        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(rig.client->openRequestConnections(), 0);
    }

    void aFailureOnTheOpenConnectionShowsItsText() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(getStatus, Behaviour::Silent);
        waitForTask(rig.client->checkCCVTerminalStatus());
        // Waits until the terminal holds the request, so the connection is known to be open when
        // the error is reported.
        QTRY_COMPARE(rig.sim.heldRequests(getStatus), 1);
        // Calls the error handler directly with the client's current socket, which gives a fixed
        // error text that does not depend on the system.
        rig.client->onRequestError(rig.client->terminalSocket(), QStringLiteral("Connection reset"));
        QCOMPARE(CcvClientRig::stack(), QStringList{message});
        // A failure after connecting has its own wording: "CCV:Error:" with two spaces after it,
        // where a failed connection attempt shows "CCV: " and the reason.
        QCOMPARE(topMessage(), QStringLiteral("Can not connected to CCV:Error:  Connection reset"));
    }

    // The failure comes after the payment-type dialog has closed itself: the page below it
    // (the basket) stays, and only the connection error opens.
    void aLateFailureClosesNothingButItsOwnDialog() {
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        rig.sim.setBehaviour(getStatus, Behaviour::Silent);
        // The basket lies under the dialog and becomes the top route once the dialog closes. An
        // error handler that simply popped the top route would remove it.
        RouteSpec basket;
        basket.source = KioskScreens::qml(QStringLiteral("basket/BasketSheet.qml"));
        basket.kind = RouteKind::BottomSheet;
        GVariables::navigator().open(basket);
        RouteHandle* dialog = openPaymentTypeDialog();
        waitForTask(rig.client->checkCCVTerminalStatus(previousType(), dialog));
        QTRY_COMPARE(rig.sim.heldRequests(getStatus), 1);
        // The client still has the handle of this dialog when the error arrives and must cope with
        // it being closed already.
        dialog->close();
        rig.client->onRequestError(rig.client->terminalSocket(), QStringLiteral("Connection reset"));
        QCOMPARE(CcvClientRig::stack(), (QStringList{QStringLiteral("BasketSheet.qml"), message}));
        QVERIFY(topMessage().startsWith(QLatin1String("Can not connected to CCV:")));
    }

    void withoutAUsableTerminalSettingNothingHappens_data() {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::newRow("no address") << QString() << QStringLiteral("4100");
        QTest::newRow("port not a number") << QStringLiteral("127.0.0.1") << QStringLiteral("abc");
    }
    void withoutAUsableTerminalSettingNothingHappens() {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        TestWorld world;
        CcvClientRig rig{world};
        QVERIFY(rig.ready);
        Json data = Json::object();
        // For the row without an address the key is left out altogether, so the client meets a
        // missing value and not an empty string.
        if (!ip.isEmpty()) data["TerminalIP"] = ip.toStdString();
        data["TerminalPORT"] = port.toStdString();
        CcvClientRig::selectCustomData(data);
        waitForTask(rig.client->checkCCVTerminalStatus());
        // No request, connection or dialog may appear, so the test waits briefly before it checks
        // that all three are absent.
        QTest::qWait(30);
        QCOMPARE(CcvClientRig::stack(), QStringList{});
        QVERIFY(rig.sim.requests().isEmpty());
        QCOMPARE(rig.client->openRequestConnections(), 0);
    }
};

KIOSK_TEST(CcvStatusCheckTest)
#include "tst_ccv_status_check.moc"
