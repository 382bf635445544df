/*
 * Checks that what a CCV terminal reports during a payment ends up in the registry's
 * PaymentProvider. One test runs a simulated sale over a loopback connection to a CcvDeviceChannel
 * and records what the provider's change signal brings; the other calls CcvPaymentStateSink
 * directly and reads the provider after each report. Both work on the global GVariables registry,
 * so both build a TestWorld before they touch it.
 */
#include "CcvTerminalSimulator.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "models/LanguageModel.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvPaymentStateSink.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "util/WaitForTask.h"

#include <QTest>
#include <qcoro/qcorotask.h>
#include <string>

using Sim = CcvTerminalSimulator;

namespace {

// A Dutch catalogue whose "in progress" text tells it from the built-in English one.
void useDutch() {
    CustomerLanguages dutch;
    dutch.language = Language{.languagecode = QStringLiteral("nl")};
    // Built from a std::string and not with Json::parse, so the catalogue is one JSON string that
    // itself holds JSON text.
    dutch.strings = Json(std::string("{\"inProgress\": \"Bezig\"}"));
    LanguageModel model;
    model.customerLanguages = {dutch};
    GVariables::languageProvider().setLanguageModel(model);
    GVariables::languageProvider().setCurrentLanguageModel(QStringLiteral("nl"));
}

}  // namespace

class CcvPaymentStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A channel left with its own sink: the simulator's cashier display sequence of a sale
    // becomes the payment state's progress texts and statuses.
    void theDisplaySequenceReachesThePaymentState() {
        TestWorld world;
        world.withLog();
        useDutch();
        PaymentProvider& payment = GVariables::paymentProvider();
        QStringList seen;
        // Each change becomes one entry, status | progress | error, with - for an absent error.
        QObject::connect(&payment, &PaymentProvider::changed, this, [&seen, &payment] {
            seen.append(QStringLiteral("%1 | %2 | %3")
                            .arg(payment.status())
                            .arg(payment.inProgressText(), payment.errorText().value_or(QStringLiteral("-"))));
        });

        CcvDeviceChannel channel;
        channel.setListenAddress(QHostAddress(QHostAddress::LocalHost));
        // Port 0 lets the system pick a free port, so the simulator has to ask serverPort() once
        // createServer() has finished.
        channel.setPort(0);
        channel.setTerminalAddress([] { return QStringLiteral("127.0.0.1"); });
        channel.setRecovery([](const QString&) {});
        Sim sim;
        QVERIFY(waitForTask(channel.createServer()));
        QVERIFY(sim.connectToKiosk(channel.serverPort()));
        sim.startDeviceSequence(Sim::saleSequence(), QStringLiteral("7"));
        QVERIFY(sim.waitForDeviceAnswers(5));
        QTRY_VERIFY(sim.sequenceDone());
        // The recording stops before the comparison; the connection's context, the test object,
        // outlives the locals that the lambda holds by reference.
        QObject::disconnect(&payment, &PaymentProvider::changed, this, nullptr);

        // The last display has an empty second line: the current catalogue's text stands in.
        QCOMPARE(seen, (QStringList{QStringLiteral("1 | UW KAART AUB | -"), QStringLiteral("1 | UW KAART AUB | -"),
                                    QStringLiteral("1 | IN BEHANDELING | -"), QStringLiteral("2 | IN BEHANDELING | -"),
                                    QStringLiteral("2 | Bezig | -")}));
        // The displays moved the status from 1 to 2 but brought no message and no card answer with
        // them.
        QCOMPARE(payment.transactionStatus().message, std::optional<QString>());
        QVERIFY(!payment.transactionStatus().ccvResponse);
    }

    // Each report lands on the registry's payment state as it is at that moment.
    void eachReportSetsThePaymentState() {
        TestWorld world;
        CcvPaymentStateSink sink;
        sink.transactionStatus(4, QStringLiteral("Declined"));
        QCOMPARE(GVariables::paymentProvider().status(), 4);
        QCOMPARE(GVariables::paymentProvider().transactionStatus().message, std::optional<QString>(QStringLiteral("Declined")));
        sink.inProgressText(QStringLiteral("PIN INVOEREN"));
        QCOMPARE(GVariables::paymentProvider().inProgressText(), QStringLiteral("PIN INVOEREN"));
        sink.errorText(QStringLiteral("ONBRUIKBARE KAART"));
        QCOMPARE(GVariables::paymentProvider().errorText(), std::optional<QString>(QStringLiteral("ONBRUIKBARE KAART")));
        // The same sink gives the English text before useDutch() and the Dutch one after it, so
        // the catalogue is looked up at the call and not when the sink is made.
        QCOMPARE(sink.inProgressCatalogueText(), QStringLiteral("In Progress"));
        useDutch();
        QCOMPARE(sink.inProgressCatalogueText(), QStringLiteral("Bezig"));
    }
};

KIOSK_TEST(CcvPaymentStateTest)
#include "tst_ccv_payment_state.moc"
