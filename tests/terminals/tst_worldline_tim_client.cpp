#include "RecordingLogService.h"
#include "RecordingProcessLauncher.h"
#include "TestWorld.h"
#include "SilentTcpListener.h"
#include "TerminalTestKit.h"
#include "TestMain.h"
#include "TimGatewayDouble.h"
#include "core/GVariables.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "payment/worldline/WorldLineTimReplyReader.h"
#include "state/PaymentProvider.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// One case's world: a fresh registry, a recording log, the gateway double, a launcher that
// starts nothing and a client pointed at both.
struct Bench {
    TestWorld world;
    RecordingLogService* log = nullptr;
    RecordingProcessLauncher* launcher = nullptr;
    TimGatewayDouble gateway;
    std::unique_ptr<WorldLineTimGatewayClient> client;

    Bench() {
        log = &world.withLog().log();
        if (!gateway.listen()) qFatal("the gateway double could not listen");
        auto fake = std::make_unique<RecordingProcessLauncher>();
        launcher = fake.get();
        client = std::make_unique<WorldLineTimGatewayClient>(std::move(fake));
        client->port = gateway.port();
        client->startRetryInterval = std::chrono::milliseconds(20);
        client->replyGap = std::chrono::milliseconds(20);
    }
    PaymentProvider& payment() { return GVariables::paymentProvider(); }
    QString message() { return payment().transactionStatus().message.value_or(QString()); }
};

}  // namespace

class WorldLineTimClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theGatewaySettings() {
        qunsetenv("KIOSK_WORLDLINETIM_HOST");
        qunsetenv("KIOSK_WORLDLINETIM_PORT");
        qunsetenv("KIOSK_WORLDLINETIM_GATEWAYPROGRAM");
        {
            WorldLineTimGatewayClient client(std::make_unique<RecordingProcessLauncher>());
            QCOMPARE(client.host, QStringLiteral("127.0.0.1"));
            QCOMPARE(client.port, quint16(12000));
            QCOMPARE(client.gatewayProgram,
                     QCoreApplication::applicationDirPath() + QStringLiteral("/WorllineTIMGateway/WorldlineTIMGateway.exe"));
            QCOMPARE(client.gatewayArguments, QStringList{QStringLiteral(" start ")});
        }
        qputenv("KIOSK_WORLDLINETIM_PORT", "4712");
        qputenv("KIOSK_WORLDLINETIM_GATEWAYPROGRAM", "gw/run");
        WorldLineTimGatewayClient client(std::make_unique<RecordingProcessLauncher>());
        QCOMPARE(client.port, quint16(4712));
        QCOMPARE(client.gatewayProgram, QCoreApplication::applicationDirPath() + QStringLiteral("/gw/run"));
        qunsetenv("KIOSK_WORLDLINETIM_PORT");
        qunsetenv("KIOSK_WORLDLINETIM_GATEWAYPROGRAM");
    }

    void theRegistryHoldsTheGatewayClient() {
        TestWorld world;
        QVERIFY(dynamic_cast<WorldLineTimGatewayClient*>(&GVariables::worldLineTimPaymentService()));
    }

    void saleMessages_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("12.50") << 12.5 << QByteArray("sale;125.0");
        QTest::newRow("19.99, as shown") << 19.99 << QByteArray("sale;199.9");
        QTest::newRow("0.1 + 0.2, as shown") << 0.1 + 0.2 << QByteArray("sale;3.0");
        QTest::newRow("1") << 1.0 << QByteArray("sale;10.0");
        QTest::newRow("0.29") << 0.29 << QByteArray("sale;2.9");
    }
    void saleMessages() {
        QFETCH(double, amount);
        QFETCH(QByteArray, message);
        QCOMPARE(WorldLineTimGatewayClient::saleMessage(amount), message);
    }

    void replyTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("json");
        QTest::newRow("two display lines") << "display;Insert card;display;Enter PIN"
                                           << "{\"display\":[\"Insert card\",\"Enter PIN\"],\"status\":null,\"other\":[]}";
        QTest::newRow("one display line") << "display;Insert card" << "{\"display\":[\"Insert card\"],\"status\":null,\"other\":[]}";
        QTest::newRow("a word") << "Hello" << "{\"display\":[],\"status\":null,\"other\":[\"Hello\"]}";
        QTest::newRow("empty") << "" << "{\"display\":[],\"status\":null,\"other\":[\"\"]}";
        QTest::newRow("success") << "status;success" << "{\"display\":[],\"status\":\"success\",\"other\":[]}";
        QTest::newRow("declined") << "status;declined;display;Card declined"
                                  << "{\"display\":[\"Card declined\"],\"status\":\"declined\",\"other\":[]}";
        QTest::newRow("declined, trailing ;") << "status;declined;display;Card declined;"
                                              << "{\"display\":[\"Card declined\"],\"status\":\"declined\",\"other\":[\"\"]}";
        QTest::newRow("other keys") << "code;05;display;A;status;declined;display;B"
                                    << "{\"display\":[\"A\",\"B\"],\"status\":\"declined\",\"other\":[]}";
        QTest::newRow("empty fields") << ";;display;" << "{\"display\":[\"\"],\"status\":null,\"other\":[]}";
    }
    void replyTexts() {
        QFETCH(QString, text);
        QFETCH(QString, json);
        QCOMPARE(QString::fromStdString(WorldLineTimGatewayClient::convertResponseString(text).toJson().dump()), json);
    }

    // Replies run together get their separator back, told apart by the gateway's keys; a
    // display text that merely ends in a key word keeps it.
    void runTogetherRepliesAreSeparated_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separated");
        QTest::newRow("display, then status") << "display;Insert cardstatus;success" << "display;Insert card;status;success";
        QTest::newRow("status, then display") << "status;successdisplay;Thank you" << "status;success;display;Thank you";
        QTest::newRow("two displays") << "display;Insert carddisplay;Enter PIN" << "display;Insert card;display;Enter PIN";
        QTest::newRow("a status begun") << "display;Insert cardstatus;succ" << "display;Insert card;status;succ";
        QTest::newRow("a display ending in a key") << "display;Check status;display;Enter PIN" << "display;Check status;display;Enter PIN";
        QTest::newRow("alone") << "display;Check status" << "display;Check status";
        QTest::newRow("no status word follows") << "display;Check status;code;05" << "display;Check status;code;05";
        QTest::newRow("trailing separator") << "status;declined;display;Card declined;" << "status;declined;display;Card declined;";
        QTest::newRow("other keys") << "code;05;display;A;status;declined;display;B" << "code;05;display;A;status;declined;display;B";
        QTest::newRow("a word") << "Hello" << "Hello";
    }
    void runTogetherRepliesAreSeparated() {
        QFETCH(QString, text);
        QFETCH(QString, separated);
        QCOMPARE(WorldLineTimReplyReader::separated(text), separated);
    }

    // Gathered bytes that end inside a key, a status word or a character wait for the rest.
    void gatheredBytesThatLookCut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a key begun") << QByteArray("stat") << true;
        QTest::newRow("a second key begun") << QByteArray("display;Insert card;disp") << true;
        QTest::newRow("a status word begun") << QByteArray("status;succ") << true;
        QTest::newRow("a status without its word") << QByteArray("status;") << true;
        QTest::newRow("a character begun") << QByteArray("display;Caf\xc3") << true;
        QTest::newRow("whole display") << QByteArray("display;Insert card") << false;
        QTest::newRow("whole status") << QByteArray("status;success") << false;
        QTest::newRow("a status no word begins") << QByteArray("status;approved") << false;
        QTest::newRow("a word") << QByteArray("Hello") << false;
        QTest::newRow("trailing separator") << QByteArray("status;declined;display;Card declined;") << false;
        QTest::newRow("whole character") << QByteArray("display;Caf\xc3\xa9") << false;
    }
    void gatheredBytesThatLookCut() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, cut);
        QCOMPARE(WorldLineTimReplyReader::looksCut(bytes), cut);
    }

    // The gateway's replies have no terminator: however TCP cuts or joins them, each is read
    // whole, once.
    void aReplyInPiecesIsReadWhole_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");  // the message at 3 or 4, else the progress text
        QTest::newRow("cut in the status word") << QList<QByteArray>{"status;succ", "ess"} << 3 << "success";
        QTest::newRow("cut in the key") << QList<QByteArray>{"stat", "us;success"} << 3 << "success";
        QTest::newRow("display and status in one read") << QList<QByteArray>{"display;Insert cardstatus;success"} << 3 << "success";
        QTest::newRow("a decline cut") << QList<QByteArray>{"status;decl", "ined;display;Card declined"} << 4 << "Payment Unsuccessfull";
        QTest::newRow("a character cut") << QList<QByteArray>{"display;Caf\xc3", "\xa9 open"} << 2 << "Caf\u00e9 open";
        QTest::newRow("three pieces") << QList<QByteArray>{"dis", "play;Enter PIN", "status;success"} << 3 << "success";
    }
    void aReplyInPiecesIsReadWhole() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(int, status);
        QFETCH(QString, text);
        Bench b;
        StatusRecorder recorder;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(3.0));
        QTRY_COMPARE(b.gateway.messages().size(), 1);
        for (const QByteArray& piece : pieces) {
            QVERIFY(b.gateway.send(piece));
            QTest::qWait(30);  // longer than the quiet gap: the pieces come in separate reads
        }
        if (status == 2) {
            QTRY_COMPARE(b.payment().inProgressText(), text);
        } else {
            QTRY_COMPARE(b.payment().status(), status);
            QCOMPARE(b.message(), text);
        }
        QTest::qWait(60);  // no further status follows
        QCOMPARE(recorder.statuses(), (status == 2 ? QList<int>{2} : QList<int>{2, status}));
        QCOMPARE(b.gateway.messages().size(), 1);  // no cancel was needed
        QCOMPARE(b.log->eventsWithStage(QStringLiteral("Worldline Tim Paid Answer")).size(), status == 3 ? 1 : 0);
    }

    // A gateway (or anything on its port) that writes without a pause is not gathered without
    // end: past the bound the run is passed over up to the next pause, and the reply after it
    // is heard.
    void whatAConnectionGathersIsBounded() {
        WorldLineTimReplyReader reader(std::chrono::milliseconds(20));
        QStringList replies;
        int overlong = 0;
        connect(&reader, &WorldLineTimReplyReader::replyReceived, this, [&](const QString& text) { replies.append(text); });
        connect(&reader, &WorldLineTimReplyReader::overlong, this, [&] { ++overlong; });
        const QByteArray byte("x");
        for (int i = 0; i < 3 * int(WorldLineTimReplyReader::defaultMaxBytes); ++i) {
            reader.append(byte);
            QVERIFY(reader.pendingBytes() <= reader.maxBytes);
        }
        QCOMPARE(overlong, 1);
        QVERIFY(reader.passingOver());
        QTRY_VERIFY(!reader.passingOver());
        QVERIFY(replies.isEmpty());
        reader.append("status;");
        reader.append("success");
        QTRY_COMPARE(replies, QStringList{QStringLiteral("status;success")});
        // Up to the bound a run is one reply.
        reader.append(QByteArray("display;") + QByteArray(reader.maxBytes - 8, 'y'));
        QTRY_COMPARE(replies.size(), 2);
        QCOMPARE(overlong, 1);
    }

    void aRunOverTheBoundIsLoggedAndDecidesNothing() {
        Bench b;
        b.client->maxReplyBytes = 1000;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(4.0));
        QTRY_COMPARE(b.gateway.messages().size(), 1);
        QVERIFY(b.gateway.send(QByteArray(3000, 'z') + "status;success"));
        QTRY_COMPARE(b.log->eventsWithStage(QStringLiteral("Worline Payment Error")).size(), 1);
        QCOMPARE(*b.log->eventsWithStage(QStringLiteral("Worline Payment Error")).first().error,
                 QStringLiteral("The gateway sent more than 1000 bytes without a pause; they were passed over"));
        QTest::qWait(60);  // longer than the pause that ends the run
        QCOMPARE(b.payment().status(), 2);
        QVERIFY(b.gateway.send(QByteArrayLiteral("status;success")));
        QTRY_COMPARE(b.payment().status(), 3);
    }

    // A status that is none of the gateway's words may follow a charge: the cancel's answer
    // decides, and an answer that is no word either leaves the outcome unknown.
    void aStatusThatIsNoWordOfTheGatewayAsksWithACancel_data() {
        QTest::addColumn<QByteArray>("cancelReply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("it was charged") << QByteArray("status;success") << 3 << false;
        QTest::newRow("it was not") << QByteArray("status;cancelled") << 4 << false;
        QTest::newRow("the cancel's answer is no word either") << QByteArray("status;approved") << 4 << true;
    }
    void aStatusThatIsNoWordOfTheGatewayAsksWithACancel() {
        QFETCH(QByteArray, cancelReply);
        QFETCH(int, status);
        QFETCH(bool, unknown);
        Bench b;
        b.gateway.saleReply = QByteArrayLiteral("status;approved");
        b.gateway.cancelReply = cancelReply;
        waitForTask(b.client->startPayment(4.0));
        QTRY_COMPARE(b.payment().status(), status);
        QCOMPARE(b.payment().transactionStatus().outcomeUnknown, unknown);
        QCOMPARE(b.gateway.messages(), (QList<QByteArray>{QByteArray("sale;40.0"), QByteArray("cancel;0")}));
        QVERIFY(b.log->eventsWithStage(QStringLiteral("Worldline Tim Unknown Status")).size() >= 1);
    }

    // A sale: the gateway program is started once (beside the executable, " start "), a
    // connection is opened, status 2 is set and the sale is sent; display replies become the
    // progress text without touching the status.
    void aSaleStartsTheGatewayConnectsAndSendsTheAmount() {
        Bench b;
        useDutchCatalogue();
        StatusRecorder recorder;
        b.gateway.saleReply = QByteArrayLiteral("display;Insert card;display;Enter PIN");
        waitForTask(b.client->startPayment(12.5));
        QCOMPARE(b.launcher->starts.size(), 1);
        QCOMPARE(b.launcher->starts.at(0).program, b.client->gatewayProgram);
        QCOMPARE(b.launcher->starts.at(0).arguments, QStringList{QStringLiteral(" start ")});
        QCOMPARE(b.gateway.messages(), QList<QByteArray>{QByteArray("sale;125.0")});
        QCOMPARE(b.payment().status(), 2);
        QCOMPARE(b.message(), QStringLiteral("Bezig"));
        QTRY_COMPARE(b.payment().inProgressText(), QStringLiteral("Insert card, Enter PIN"));
        QCOMPARE(b.payment().status(), 2);
        QCOMPARE(recorder.statuses(), QList<int>{2});

        // Text without any status: back to the catalogue's "in progress".
        QVERIFY(b.gateway.send(QByteArrayLiteral("Hello")));
        QTRY_COMPARE(b.payment().inProgressText(), QStringLiteral("Bezig"));
        QCOMPARE(b.payment().status(), 2);
    }

    void replies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << QByteArray("status;success") << 3 << "success";
        QTest::newRow("cancelled") << QByteArray("status;cancelled") << 4 << "Geannuleerd";
        QTest::newRow("declined") << QByteArray("status;declined;display;Card declined") << 4 << "Mislukt";
        QTest::newRow("declined with other") << QByteArray("status;declined;display;Card;display; declined;") << 4
                                             << "Fout: Card declined";
    }
    void replies() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        Bench b;
        useDutchCatalogue();
        b.gateway.saleReply = reply;
        waitForTask(b.client->startPayment(3.0));
        QTRY_COMPARE(b.payment().status(), status);
        QCOMPARE(b.message(), message);
    }

    // English texts: the failure with "other" reads "Error!: Card declined".
    void theEnglishErrorText() {
        Bench b;
        b.gateway.saleReply = QByteArrayLiteral("status;declined;display;Card declined;");
        waitForTask(b.client->startPayment(3.0));
        QTRY_COMPARE(b.payment().status(), 4);
        QCOMPARE(b.message(), QStringLiteral("Error!: Card declined"));
    }

    // The program is started once per run; every sale has its own new connection and the
    // previous one is ended, so a late reply on it can not decide the new sale.
    void aSecondSaleReusesTheGatewayButNotTheConnection() {
        Bench b;
        b.gateway.saleReply = QByteArrayLiteral("status;success");
        waitForTask(b.client->startPayment(1.0));
        QTRY_COMPARE(b.payment().status(), 3);
        b.payment().restoreTransactionStatus();
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(2.0));
        QCOMPARE(b.launcher->starts.size(), 1);
        QCOMPARE(b.gateway.connections().size(), 2);
        QCOMPARE(b.gateway.connections().at(1).messages, QList<QByteArray>{QByteArray("sale;20.0")});
        QTRY_VERIFY(!b.gateway.isOpen(0));
        QCOMPARE(b.payment().status(), 2);
    }

    // Cancel opens a connection of its own and sends "cancel;0"; the reply there sets the
    // outcome, and only then does the sale's connection end.
    void aCancelGoesOnItsOwnConnection() {
        Bench b;
        useDutchCatalogue();
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(5.0));
        QCOMPARE(b.payment().status(), 2);
        waitForTask(b.client->cancel());
        QCOMPARE(b.gateway.connections().size(), 2);
        QCOMPARE(b.gateway.connections().at(1).messages, QList<QByteArray>{QByteArray("cancel;0")});
        QTRY_VERIFY(!b.gateway.isOpen(0));
        QTRY_COMPARE(b.payment().status(), 4);
        QCOMPARE(b.message(), QStringLiteral("Geannuleerd"));
        QCOMPARE(b.log->eventsWithStage(QStringLiteral("Worldline Tim Cancelled")).size(), 1);
        QVERIFY(!b.log->eventsWithStage(QStringLiteral("Worldline Tim Cancelled")).at(0).error);
        QCOMPARE(b.launcher->starts.size(), 1);
    }

    // The cancel sets no status itself: a gateway that takes the cancel in silence, then
    // reports success on the cancel's connection, is heard there.
    void aReplyOnTheCancelConnectionIsHandled() {
        Bench b;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        b.gateway.cancelReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(5.0));
        waitForTask(b.client->cancel());
        QTest::qWait(50);  // the cancel sets no status of its own
        QCOMPARE(b.payment().status(), 2);
        QVERIFY(b.gateway.send(QByteArrayLiteral("display;Cancelling"), 1));
        QTRY_COMPARE(b.payment().inProgressText(), QStringLiteral("Cancelling"));
        QVERIFY(b.gateway.send(QByteArrayLiteral("status;success"), 1));
        QTRY_COMPARE(b.payment().status(), 3);
    }

    // The gateway reports the sale's success on its connection just as the cancel arrives:
    // the sale's connection is still read, so the charged sale is paid, and the cancel's
    // later answer changes nothing.
    void aSuccessAsTheCancelArrivesIsPaid() {
        Bench b;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        b.gateway.saleReplyOnCancel = QByteArrayLiteral("status;success");
        waitForTask(b.client->startPayment(5.0));
        waitForTask(b.client->cancel());
        QTRY_COMPARE(b.payment().status(), 3);
        QTRY_COMPARE(b.log->eventsWithStage(QStringLiteral("Worldline Tim Late Outcome")).size(), 1);
        QCOMPARE(b.payment().status(), 3);
    }

    // A cancel that cannot connect is logged and returned; the sale's connection is still
    // read until the cancel's time is up, then the sale ends as not confirmed.
    void aCancelThatCannotConnectIsLoggedAndReturned_data() {
        QTest::addColumn<bool>("lateSuccess");
        QTest::newRow("the sale still reports") << true;
        QTest::newRow("nothing more comes") << false;
    }
    void aCancelThatCannotConnectIsLoggedAndReturned() {
        QFETCH(bool, lateSuccess);
        Bench b;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(5.0));
        b.gateway.stop();
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(b.client->cancel()));
        QCOMPARE(b.log->eventsWithStage(QStringLiteral("WorldLine Tim Cancel Error")).size(), 1);
        QVERIFY(b.log->eventsWithStage(QStringLiteral("Worldline Tim Cancelled")).isEmpty());
        QCOMPARE(b.payment().status(), 2);
        if (lateSuccess) {
            QVERIFY(b.gateway.send(QByteArrayLiteral("status;success"), 0));
            QTRY_COMPARE(b.payment().status(), 3);
            return;
        }
        b.client->onCancelTimeout();
        QCOMPARE(b.payment().status(), 4);
        QVERIFY(b.payment().transactionStatus().outcomeUnknown);
    }

    // A gateway program that does not start, one that is not reached, or one that never
    // answers fails the sale: logged, and shown as a failed sale with the reason.
    void aSaleThatCannotStartFails_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("program does not start") << "start";
        QTest::newRow("connection refused") << "refused";
        QTest::newRow("no answer") << "silent";
    }
    void aSaleThatCannotStartFails() {
        QFETCH(QString, fault);
        Bench b;
        SilentTcpListener listener;
        b.client->connectTimeout = std::chrono::milliseconds(300);
        if (fault == QLatin1String("start")) {
            b.launcher->startSucceeds = false;
        } else if (fault == QLatin1String("refused")) {
            b.gateway.stop();
        } else {
            if (!listener.start()) QSKIP("the system would not let a listener go silent");
            b.client->port = listener.port();
        }
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(b.client->startPayment(5.0)));
        const QList<LogModel> errors = b.log->eventsWithStage(QStringLiteral("WorldLine Tim Start Payment Error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.at(0).error && !errors.at(0).error->isEmpty());
        QCOMPARE(b.payment().status(), 4);
        QCOMPARE(b.message(), QStringLiteral("Error!: ") + *errors.at(0).error);
        QVERIFY(b.gateway.connections().isEmpty());
        // A program that did not start is tried again by the next sale.
        b.payment().restoreTransactionStatus();
        b.launcher->startSucceeds = true;
        b.gateway.listen();
        b.client->port = b.gateway.port();
        waitForTask(b.client->startPayment(5.0));
        QCOMPARE(b.launcher->starts.size(), fault == QLatin1String("start") ? 2 : 1);
        QCOMPARE(b.payment().status(), 2);
    }

    // Right after its start the gateway may not listen yet: the first connection is tried
    // again until it is accepted.
    void aJustStartedGatewayIsWaitedFor() {
        Bench b;
        b.gateway.stop();
        b.launcher->onStart = [&b] { QTimer::singleShot(100, &b.gateway, [&b] { b.gateway.listen(); }); };
        waitForTask(b.client->startPayment(4.0));
        QCOMPARE(b.gateway.messages(), QList<QByteArray>{QByteArray("sale;40.0")});
        QCOMPARE(b.payment().status(), 2);
    }

    // The gateway ending the sale's connection, or staying silent past the sale's bound,
    // leaves the outcome unknown: the client asks with "cancel;0" on a new connection, whose
    // answer tells it; a cancel left unanswered ends the sale as not confirmed.
    void aDroppedOrSilentGatewayIsAskedForTheOutcome_data() {
        QTest::addColumn<int>("reaction");
        QTest::addColumn<int>("cancelReaction");
        QTest::addColumn<QByteArray>("cancelReply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unknown");
        using R = TimGatewayDouble::Reaction;
        QTest::newRow("dropped, not charged") << int(R::Drop) << int(R::Reply) << QByteArray("status;cancelled") << 4 << false;
        QTest::newRow("dropped, charged") << int(R::Drop) << int(R::Reply) << QByteArray("status;success") << 3 << false;
        QTest::newRow("silent, not charged") << int(R::Silence) << int(R::Reply) << QByteArray("status;cancelled") << 4 << false;
        QTest::newRow("dropped, cancel unanswered") << int(R::Drop) << int(R::Silence) << QByteArray() << 4 << true;
    }
    void aDroppedOrSilentGatewayIsAskedForTheOutcome() {
        QFETCH(int, reaction);
        QFETCH(int, cancelReaction);
        QFETCH(QByteArray, cancelReply);
        QFETCH(int, status);
        QFETCH(bool, unknown);
        Bench b;
        b.client->cancelTimeout = std::chrono::milliseconds(200);
        b.gateway.saleReaction = TimGatewayDouble::Reaction(reaction);
        b.gateway.cancelReaction = TimGatewayDouble::Reaction(cancelReaction);
        b.gateway.cancelReply = cancelReply;
        waitForTask(b.client->startPayment(4.0));
        if (b.gateway.saleReaction == TimGatewayDouble::Reaction::Silence) {
            QTest::qWait(50);  // a silent gateway leaves the sale waiting
            QCOMPARE(b.payment().status(), 2);
            b.client->onSaleTimeout();
        }
        QTRY_COMPARE(b.payment().status(), status);
        QCOMPARE(b.payment().transactionStatus().outcomeUnknown, unknown);
        QCOMPARE(b.gateway.messages(), (QList<QByteArray>{QByteArray("sale;40.0"), QByteArray("cancel;0")}));
    }

    // Bytes that are not UTF-8 change nothing; the next reply is heard.
    void aReplyThatIsNotUtf8ChangesNothing() {
        Bench b;
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(4.0));
        QVERIFY(b.gateway.send(QByteArray("status;success\xff\xfe")));
        QTest::qWait(50);
        QCOMPARE(b.payment().status(), 2);
        QVERIFY(b.gateway.send(QByteArrayLiteral("status;success")));
        QTRY_COMPARE(b.payment().status(), 3);
    }

    void killProcessorStopsOnlyAStartedGateway() {
        Bench b;
        b.client->killProcessor();
        QCOMPARE(b.launcher->stops, 0);
        b.gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
        waitForTask(b.client->startPayment(4.0));
        QVERIFY(b.launcher->isRunning());
        b.client->killProcessor();
        QCOMPARE(b.launcher->stops, 1);
        QVERIFY(!b.launcher->isRunning());
        QVERIFY(b.log->eventsWithStage(QStringLiteral("Kill Processor For Worldline Error")).isEmpty());
        // It is not started again in the same run.
        waitForTask(b.client->startPayment(4.0));
        QCOMPARE(b.launcher->starts.size(), 1);
    }

    void aGatewayThatDoesNotStopIsLogged() {
        Bench b;
        b.launcher->stopSucceeds = false;
        waitForTask(b.client->startPayment(4.0));
        b.client->killProcessor();
        QTRY_COMPARE(b.log->eventsWithStage(QStringLiteral("Kill Processor For Worldline Error")).size(), 1);
    }

    // With the real launcher: a stand-in program receives the one argument " start " and is
    // ended by killProcessor().
    void theRealLauncherStartsAndStopsTheProgram() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("gateway.sh"));
        const QString seen = folder.filePath(QStringLiteral("arguments"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '[%s]%s' \"$1\" \"$#\" > '%1'\nexec sleep 60\n").arg(seen).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        TestWorld world;
        RecordingLogService* log = &world.withLog().log();
        TimGatewayDouble gateway;
        QVERIFY(gateway.listen());
        qputenv("KIOSK_WORLDLINETIM_GATEWAYPROGRAM", program.toUtf8());
        WorldLineTimGatewayClient client;
        qunsetenv("KIOSK_WORLDLINETIM_GATEWAYPROGRAM");
        QCOMPARE(client.gatewayProgram, program);
        client.port = gateway.port();
        waitForTask(client.startPayment(1.0));
        QVERIFY(client.launcher().isRunning());
        const auto written = [&seen] {
            QFile file(seen);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_COMPARE(written(), QByteArray("[ start ]1"));
        client.killProcessor();
        QVERIFY(!client.launcher().isRunning());
        QVERIFY(log->eventsWithStage(QStringLiteral("Kill Processor For Worldline Error")).isEmpty());
    }
};

KIOSK_TEST(WorldLineTimClientTest)
#include "tst_worldline_tim_client.moc"
