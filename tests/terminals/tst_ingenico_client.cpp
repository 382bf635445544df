#include "IngenicoBridgeDouble.h"
#include "IngenicoFixture.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "SilentTcpListener.h"
#include "TerminalTestKit.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/ingenico/IngenicoFrames.h"
#include "state/BasketProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QTest>

namespace {

ProductModel line(const QString& name, double price, qint64 quantity, QList<Tags> tags = {},
                  std::optional<QString> vat = std::nullopt) {
    ProductModel p;
    p.id = qHash(name) % 100000;
    p.velmoName = name;
    p.price = price;
    p.quantity = quantity;
    p.selectedOrderTags = std::move(tags);
    p.vatDepartment = std::move(vat);
    return p;
}

Tags tag(double price, qint64 count) {
    Tags t;
    t.id = 7;
    t.price = price;
    t.count = count;
    return t;
}

// One case's world: a fresh registry, a recording log, the bridge double and a client
// pointed at it.
struct Bench {
    TestWorld world;
    RecordingLogService* log = nullptr;
    IngenicoBridgeDouble bridge;
    std::unique_ptr<IngenicoBridgeClient> client;

    Bench() {
        log = &world.withLog().log();
        if (!bridge.listen()) qFatal("the bridge double could not listen");
        client = std::make_unique<IngenicoBridgeClient>();
        client->port = bridge.port();
    }
    PaymentProvider& payment() { return GVariables::paymentProvider(); }
};

}  // namespace

class IngenicoClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theBridgeEndpointIsASetting() {
        qunsetenv("KIOSK_INGENICO_HOST");
        qunsetenv("KIOSK_INGENICO_PORT");
        {
            IngenicoBridgeClient client;
            QCOMPARE(client.host, QStringLiteral("127.0.0.1"));
            QCOMPARE(client.port, quint16(11000));
        }
        qputenv("KIOSK_INGENICO_PORT", "4711");
        IngenicoBridgeClient client;
        QCOMPARE(client.port, quint16(4711));
        qunsetenv("KIOSK_INGENICO_PORT");
    }

    void theRegistryHoldsTheBridgeClient() {
        TestWorld world;
        QVERIFY(dynamic_cast<IngenicoBridgeClient*>(&GVariables::ingenicoPaymentService()));
    }

    // Unit price with its tags and the line total, both written with a fraction.
    void itemPricesAndTotals_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("tagPrice");
        QTest::addColumn<qint64>("tagCount");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2 x 2.50") << 2.5 << 0.0 << qint64(0) << qint64(2)
                                  << "\"item_price\":2.5,\"item_quantity\":2,\"item_tax\":null,\"total_amount\":5.0";
        QTest::newRow("3 x (8.00 + 2 x 1.00)") << 8.0 << 1.0 << qint64(2) << qint64(3)
                                               << "\"item_price\":10.0,\"item_quantity\":3,\"item_tax\":null,\"total_amount\":30.0";
        QTest::newRow("no quantity") << 4.0 << 0.0 << qint64(0) << qint64(0)
                                     << "\"item_price\":4.0,\"item_quantity\":0,\"item_tax\":null,\"total_amount\":0.0";
        // The shown prices, not their binary noise: 0.1 + 0.2 is 0.30, three of them 0.90.
        QTest::newRow("3 x (0.10 + 0.20)") << 0.1 << 0.2 << qint64(1) << qint64(3)
                                           << "\"item_price\":0.3,\"item_quantity\":3,\"item_tax\":null,\"total_amount\":0.9";
    }
    void itemPricesAndTotals() {
        QFETCH(double, price);
        QFETCH(double, tagPrice);
        QFETCH(qint64, tagCount);
        QFETCH(qint64, quantity);
        QFETCH(QString, expected);
        TestWorld world;
        QList<Tags> tags;
        if (tagCount > 0) tags.append(tag(tagPrice, tagCount));
        ProductModel p = line(QStringLiteral("Tea"), price, quantity, tags);
        if (quantity == 0) p.quantity.reset();
        const QString text = QString::fromStdString(IngenicoFrames::itemObject(p).dump());
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // A whole sale on the wire: items frame first, then the payment frame, on one new
    // connection; exact compact JSON with its key order, names folded, letters beyond ASCII
    // unescaped; one product log per line; the bridge's "999*" answer pays.
    void aSaleSendsBothFramesAndThePaidAnswerEndsIt() {
        Bench b;
        useDutchCatalogue();
        StatusRecorder recorder;
        ProductModel first = line(QStringLiteral("\u00C7orba \u011Fü\u0131\u00F6\u015F \u0130\u015E\u00DC\u00D6\u011E \u20AC"), 2.5, 2, {},
                                  QStringLiteral("1"));
        ProductModel second = line(QStringLiteral("Cola"), 8.0, 1, {tag(1.0, 2)});
        second.velmoName.reset();
        second.displayName = QStringLiteral("Cola Display");
        GVariables::basketProvider().addItemToBasket(first);
        GVariables::basketProvider().addItemToBasket(second);
        b.bridge.answer = QByteArrayLiteral("OK 999* paid");

        waitForTask(b.client->startPayment());

        QCOMPARE(b.bridge.connections().size(), 1);
        const auto& frames = b.bridge.connections().at(0).frames;
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(0).kind, '^');
        QCOMPARE(QString::fromUtf8(frames.at(0).raw),
                 QStringLiteral("^[{\"item_name\":\"Corba guios ISUOG \u20AC\",\"item_price\":2.5,\"item_quantity\":2,"
                                "\"item_tax\":\"1\",\"total_amount\":5.0,\"entity\":\"\",\"order_id\":\"\",\"ticket_id\":\"\"},"
                                "{\"item_name\":\"Cola Display\",\"item_price\":10.0,\"item_quantity\":1,\"item_tax\":null,"
                                "\"total_amount\":10.0,\"entity\":\"\",\"order_id\":\"\",\"ticket_id\":\"\"}]!"));
        QCOMPARE(frames.at(1).kind, '?');
        QCOMPARE(QString::fromUtf8(frames.at(1).raw),
                 QStringLiteral("?[{\"payment_type\":2,\"payment_amount\":15.0,\"payment_desc\":\"none\","
                                "\"customer_tax_id\":\"\",\"is_invoice\":0}]|"));
        QVERIFY(b.bridge.connections().at(0).unframed.isEmpty());

        const QList<LogModel> infos = b.log->eventsWithStage(QStringLiteral("Ingenico Products Info"));
        QCOMPARE(infos.size(), 2);
        const Json firstInfo = JsonRead::parse(infos.at(0).description);
        QCOMPARE(firstInfo["products"].size(), 1u);
        QCOMPARE(firstInfo["totalPrice"].get<double>(), 15.0);
        QCOMPARE(JsonRead::parse(infos.at(1).description)["products"].size(), 2u);

        QTRY_COMPARE(b.payment().status(), 3);
        QCOMPARE(recorder.seen, (QList<StatusRecorder::Seen>{{2, QStringLiteral("Bezig")}, {3, QStringLiteral("Betaald")}}));
        QVERIFY(b.log->eventsWithStage(QStringLiteral("Ingenico Start Payment Error")).isEmpty());
    }

    void thePaymentDescriptionIsTheChosenTypesName() {
        Bench b;
        PaymentTypes card;
        card.name = QStringLiteral("Kart \u00D6deme!");
        GVariables::settingProvider().setPaymentType(card);
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 1.15, 1));
        waitForTask(b.client->startPayment());
        const Json payment = b.bridge.connections().at(0).frames.at(1).body;
        QCOMPARE(payment.size(), 1u);
        QCOMPARE(QString::fromStdString(payment[0]["payment_desc"].get<std::string>()), QStringLiteral("Kart Odeme!"));
        QCOMPARE(payment[0]["payment_amount"].get<double>(), 1.15);
    }

    // The frame characters inside a name can not end a frame early: the bridge reads the
    // whole name back.
    void frameCharactersInNamesStayInsideTheirFrame() {
        Bench b;
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Wow! ^Mix?|"), 3.0, 1));
        waitForTask(b.client->startPayment());
        const auto& frames = b.bridge.connections().at(0).frames;
        QCOMPARE(frames.size(), 2);
        QCOMPARE(QString::fromStdString(frames.at(0).body[0]["item_name"].get<std::string>()), QStringLiteral("Wow! ^Mix?|"));
        QCOMPARE(frames.at(1).kind, '?');
    }

    // What the connection receives is searched for the markers, each read delivered before
    // the next is written; the outcome texts come from the catalogue. Reads without a marker,
    // and bytes that are not UTF-8, change nothing by themselves; beside a marker they hide
    // nothing.
    void answers_data() {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid anywhere") << QList<QByteArray>{"RESULT:999*0000"} << 3 << "Betaald";
        QTest::newRow("paid wins") << QList<QByteArray>{"666*cancelled 999*"} << 3 << "Betaald";
        QTest::newRow("cancelled") << QList<QByteArray>{"666*user cancelled"} << 4 << "Geannuleerd";
        QTest::newRow("not paid") << QList<QByteArray>{"666*declined"} << 4 << "Fout";
        QTest::newRow("99, then 9*") << QList<QByteArray>{"99", "9*"} << 3 << "Betaald";
        QTest::newRow("a read ends inside a character") << QList<QByteArray>{"Geslaagd \xe2\x82", "\xac 2,00 999*"} << 3 << "Betaald";
        QTest::newRow("garbage, then not paid") << QList<QByteArray>{"hello bridge", "666*"} << 4 << "Fout";
        QTest::newRow("not UTF-8, then its halves") << QList<QByteArray>{"99", "\xff\xfe", "9*", "666*"} << 4 << "Fout";
        QTest::newRow("paid, with a byte that is not UTF-8") << QList<QByteArray>{ingenicoFixture("paid-with-a-latin-1-byte.txt")} << 3 << "Betaald";
        QTest::newRow("not paid, with bytes that are not UTF-8") << QList<QByteArray>{"\xfe\xff 666* geweigerd"} << 4 << "Fout";
    }
    void answers() {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(int, status);
        QFETCH(QString, message);
        Bench b;
        useDutchCatalogue();
        b.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        waitForTask(b.client->startPayment());
        QCOMPARE(b.payment().status(), 2);
        for (qsizetype i = 0; i < reads.size(); ++i) {
            const QString before = b.client->pendingAnswer();
            QVERIFY(b.bridge.send(reads[i]));
            if (i + 1 == reads.size()) break;
            // The read has reached the client (its text, or its end of an unreadable one).
            QTRY_VERIFY(b.client->pendingAnswer() != before || b.log->eventsWithStage(QStringLiteral("Ingenico Payment Error")).size() > 0);
            QCOMPARE(b.payment().status(), 2);
        }
        QTRY_COMPARE(b.payment().status(), status);
        QCOMPARE(b.payment().transactionStatus().message.value_or(QString()), message);
    }

    // The bytes that could not be decoded are put on record with the sale's outcome.
    void bytesThatAreNotUtf8AreLogged() {
        Bench b;
        b.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        waitForTask(b.client->startPayment());
        QVERIFY(b.bridge.send(ingenicoFixture("paid-with-a-latin-1-byte.txt")));
        QTRY_COMPARE(b.payment().status(), 3);
        const auto errors = b.log->eventsWithStage(QStringLiteral("Ingenico Payment Error"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(*errors.first().error, QStringLiteral("The bridge's answer holds 1 bytes that are not UTF-8, read as U+FFFD: E9"));
        const auto paid = b.log->eventsWithStage(QStringLiteral("Ingenico Paid Answer"));
        QCOMPARE(paid.size(), 1);
        QVERIFY2(paid.first().description.contains(QStringLiteral("accept\uFFFDe")), qPrintable(paid.first().description));
    }

    // Each sale opens its own connection; the previous sale's connection is ended, so a late
    // answer on it can not decide the new sale.
    void aSecondSaleUsesANewConnectionOnly() {
        Bench b;
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        waitForTask(b.client->startPayment());
        QTRY_COMPARE(b.payment().status(), 3);
        GVariables::paymentProvider().restoreTransactionStatus();
        b.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
        waitForTask(b.client->startPayment());
        QCOMPARE(b.bridge.connections().size(), 2);
        QCOMPARE(b.bridge.connections().at(0).frames.size(), 2);
        QCOMPARE(b.bridge.connections().at(1).frames.size(), 2);
        QTRY_VERIFY(!b.bridge.send(QByteArrayLiteral("999*"), 0));
        QTest::qWait(50);  // the ended connection decides nothing
        QCOMPARE(b.payment().status(), 2);
        QVERIFY(b.bridge.send(QByteArrayLiteral("666*"), 1));
        QTRY_COMPARE(b.payment().status(), 4);
    }

    // A bridge that is not running, or one that never accepts, fails the sale: logged, and
    // shown as a failed sale so that the progress dialog does not wait for ever.
    void anUnreachableBridgeFailsTheSale_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("refused") << false;
        QTest::newRow("no answer") << true;
    }
    void anUnreachableBridgeFailsTheSale() {
        QFETCH(bool, silent);
        Bench b;
        SilentTcpListener listener;
        if (silent) {
            if (!listener.start()) QSKIP("the system would not let a listener go silent");
            b.client->port = listener.port();
            b.client->connectTimeout = std::chrono::milliseconds(200);
        } else {
            b.bridge.stop();
        }
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(b.client->startPayment()));
        const QList<LogModel> errors = b.log->eventsWithStage(QStringLiteral("Ingenico Start Payment Error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.at(0).error && !errors.at(0).error->isEmpty());
        QCOMPARE(b.payment().status(), 4);
        QCOMPARE(b.payment().transactionStatus().message.value_or(QString()), QStringLiteral("Error!: ") + *errors.at(0).error);
        QVERIFY(b.bridge.connections().isEmpty());
    }

    // The bridge answers only on the sale's connection: when it ends that connection before
    // its answer, the card may have been charged and nothing can tell: not confirmed.
    void aDroppedConnectionEndsTheSaleAsNotConfirmed() {
        Bench b;
        b.bridge.reaction = IngenicoBridgeDouble::Reaction::Drop;
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        waitForTask(b.client->startPayment());
        QTRY_COMPARE(b.payment().status(), 4);
        QVERIFY(b.payment().transactionStatus().outcomeUnknown);
        QVERIFY(b.log->eventsWithStage(QStringLiteral("Ingenico Start Payment Error")).isEmpty());
    }

    // A silent bridge is waited for within a bound; a cancel at the kiosk shortens the wait
    // to its grace, in which an answer still decides.
    void aSilentBridgeIsWaitedForWithinABound_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("answer");  // sent after the cancel; empty: none
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("no answer") << false << QByteArray() << 4 << true;
        QTest::newRow("cancelled, no answer") << true << QByteArray() << 4 << true;
        QTest::newRow("cancelled, then paid in the grace") << true << QByteArray("999*") << 3 << false;
        QTest::newRow("cancelled on the terminal too") << true << QByteArray("666*cancelled") << 4 << false;
    }
    void aSilentBridgeIsWaitedForWithinABound() {
        QFETCH(bool, cancel);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, unknown);
        Bench b;
        b.bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
        b.client->answerTimeout = cancel ? std::chrono::milliseconds(60'000) : std::chrono::milliseconds(150);
        b.client->cancelGrace = std::chrono::milliseconds(300);
        GVariables::basketProvider().addItemToBasket(line(QStringLiteral("Tea"), 2.0, 1));
        waitForTask(b.client->startPayment());
        QVERIFY(b.client->waitingForAnswer());
        if (cancel) {
            waitForTask(b.client->cancel());
            QCOMPARE(b.log->eventsWithStage(QStringLiteral("Ingenico Cancel Requested")).size(), 1);
            QCOMPARE(b.payment().status(), 2);
            if (!answer.isEmpty()) QVERIFY(b.bridge.send(answer));
        }
        QTRY_COMPARE(b.payment().status(), status);
        QCOMPARE(b.payment().transactionStatus().outcomeUnknown, unknown);
        QTRY_VERIFY(!b.client->waitingForAnswer());
        // Nothing was ever sent to the bridge to stop the sale.
        QCOMPARE(b.bridge.connections().size(), 1);
        QCOMPARE(b.bridge.connections().at(0).frames.size(), 2);
    }
};

KIOSK_TEST(IngenicoClientTest)
#include "tst_ingenico_client.moc"
