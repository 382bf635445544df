#include "CcvTerminalSimulator.h"
#include "DojoTerminalServiceDouble.h"
#include "IngenicoBridgeDouble.h"
#include "RecordingLogService.h"
#include "RecordingProcessLauncher.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "TimGatewayDouble.h"
#include "core/GVariables.h"
#include "models/PaymentTypes.h"
#include "models/ProductModel.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "state/BasketProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QTest>

namespace {

// A basket of lines at these prices, one of each.
double fillBasket(const QList<double>& prices) {
    int id = 1;
    for (double price : prices) {
        ProductModel p;
        p.id = id;
        p.velmoName = QStringLiteral("Item %1").arg(id++);
        p.price = price;
        p.quantity = 1;
        GVariables::basketProvider().addItemToBasket(p);
    }
    return GVariables::basketProvider().getTotalPrice();
}

void choose(PaymentTypeEnum kind, const QString& name, const Json& customData) {
    PaymentTypes type;
    type.name = name;
    type.paymentKind = kind;
    type.customData = customData;
    GVariables::settingProvider().setPaymentType(type);
}

struct World {
    TestWorld world;
    World() { world.withLog(); }
};

}  // namespace

// What each terminal is asked to charge, byte for byte: always the amount the kiosk shows,
// never the binary noise of a sum of prices, in each peer's own format.
class SaleAmountTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theTerminalIsAskedForTheShownAmount_data() {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QString>("shown");        // the CCV amount text, as the screens show it
        QTest::addColumn<QByteArray>("dojo");       // the Dojo sale request's body
        QTest::addColumn<QByteArray>("ingenico");   // the Ingenico payment frame
        QTest::addColumn<QByteArray>("worldline");  // the Worldline TIM sale message
        const auto dojo = [](int minor) {
            return QByteArray("{\"transactionType\":\"SALE\",\"amount\":") + QByteArray::number(minor) +
                   ",\"amountCashback\":0,\"currency\":\"GBP\",\"cardholderNotPresent\":false}";
        };
        const auto ingenico = [](const char* amount) {
            return QByteArray("?[{\"payment_type\":2,\"payment_amount\":") + amount +
                   ",\"payment_desc\":\"Ingenico\",\"customer_tax_id\":\"\",\"is_invoice\":0}]|";
        };
        QTest::newRow("0.1 + 0.2") << QList<double>{0.1, 0.2} << "0.30" << dojo(30) << ingenico("0.3") << QByteArray("sale;3.0");
        QTest::newRow("19.99") << QList<double>{19.99} << "19.99" << dojo(1999) << ingenico("19.99") << QByteArray("sale;199.9");
        QTest::newRow("0.005") << QList<double>{0.005} << "0.01" << dojo(1) << ingenico("0.01") << QByteArray("sale;0.1");
        QTest::newRow("1234.565") << QList<double>{1234.565} << "1234.57" << dojo(123457) << ingenico("1234.57")
                                  << QByteArray("sale;12345.7");
    }
    // A total below one cent is no amount: no terminal is asked for it.
    void noTerminalIsAskedForLessThanACent_data() {
        QTest::addColumn<QList<double>>("prices");
        QTest::newRow("0") << QList<double>{0.0};
        QTest::newRow("0.004") << QList<double>{0.004};
        QTest::newRow("-0.004") << QList<double>{-0.004};
        QTest::newRow("a refund line") << QList<double>{2.0, -3.5};
    }
    void noTerminalIsAskedForLessThanACent() {
        QFETCH(QList<double>, prices);
        {
            World w;
            const double total = fillBasket(prices);
            CcvTerminalSimulator terminal;
            QVERIFY(terminal.listen());
            auto client = std::make_unique<CcvTerminalClient>();
            choose(PaymentTypeEnum::ccv, QStringLiteral("CCV"),
                   Json{{"TerminalIP", "127.0.0.1"}, {"TerminalPORT", QString::number(terminal.port()).toStdString()}});
            QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client->startPayment(total)));
            QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::Failed));
            QTest::qWait(50);
            QVERIFY(terminal.requests().isEmpty());
        }
        {
            World w;
            const double total = fillBasket(prices);
            DojoTerminalServiceDouble service;
            QVERIFY(service.listen());
            service.addTerminal({.tid = QStringLiteral("T-1")});
            choose(PaymentTypeEnum::dojo, QStringLiteral("Dojo"),
                   Json{{"Address", service.address().toStdString()}, {"Token", service.accessKey.toStdString()}, {"TerminalID", "T-1"}});
            DojoTerminalClient client(GVariables::settingProvider().paymentType());
            QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client.startPayment(total)));
            QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::Failed));
            QVERIFY(service.requests().isEmpty());
        }
        {
            World w;
            fillBasket(prices);
            IngenicoBridgeDouble bridge;
            QVERIFY(bridge.listen());
            choose(PaymentTypeEnum::ingenico, QStringLiteral("Ingenico"), Json::object());
            IngenicoBridgeClient client;
            client.port = bridge.port();
            QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client.startPayment()));
            QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::Failed));
            QTest::qWait(50);
            QVERIFY(bridge.connections().isEmpty());
        }
        {
            World w;
            const double total = fillBasket(prices);
            TimGatewayDouble gateway;
            QVERIFY(gateway.listen());
            auto launcher = std::make_unique<RecordingProcessLauncher>();
            RecordingProcessLauncher* started = launcher.get();
            WorldLineTimGatewayClient client(std::move(launcher));
            client.port = gateway.port();
            QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(client.startPayment(total)));
            QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::Failed));
            QTest::qWait(50);
            QVERIFY(gateway.connections().isEmpty());
            QVERIFY(started->starts.isEmpty());
        }
    }
    void theTerminalIsAskedForTheShownAmount() {
        QFETCH(QList<double>, prices);
        QFETCH(QString, shown);
        QFETCH(QByteArray, dojo);
        QFETCH(QByteArray, ingenico);
        QFETCH(QByteArray, worldline);

        {  // CCV: the card payment's TotalAmount, two decimals.
            World w;
            const double total = fillBasket(prices);
            CcvTerminalSimulator terminal;
            QVERIFY(terminal.listen());
            auto client = std::make_unique<CcvTerminalClient>();
            client->deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
            client->deviceChannel().setPort(0);
            choose(PaymentTypeEnum::ccv, QStringLiteral("CCV"),
                   Json{{"TerminalIP", "127.0.0.1"}, {"TerminalPORT", QString::number(terminal.port()).toStdString()}});
            waitForTask(client->startPayment(total));
            QTRY_COMPARE(terminal.requests().size(), 1);
            const QByteArray element = "<TotalAmount Currency=\"EUR\">" + shown.toUtf8() + "</TotalAmount>";
            QVERIFY2(terminal.requests().constFirst().frame.contains(element), terminal.requests().constFirst().frame.constData());
        }
        {  // Dojo: minor units in the sale request.
            World w;
            const double total = fillBasket(prices);
            DojoTerminalServiceDouble service;
            QVERIFY(service.listen());
            service.addTerminal({.tid = QStringLiteral("T-1")});
            choose(PaymentTypeEnum::dojo, QStringLiteral("Dojo"),
                   Json{{"Address", service.address().toStdString()}, {"Token", service.accessKey.toStdString()}, {"TerminalID", "T-1"}});
            DojoTerminalClient client(GVariables::settingProvider().paymentType());
            client.pollInterval = std::chrono::milliseconds(1);
            try {
                waitForTask(client.startPayment(total));
            } catch (const std::exception&) {
                // Nothing to charge is refused by the service: only the request matters here.
            }
            const QList<HttpRequest> sales = service.requestsTo(QStringLiteral("/pac/terminals/T-1/transactions"));
            QCOMPARE(sales.size(), 1);
            QCOMPARE(sales.constFirst().body, dojo);
        }
        {  // Ingenico: the payment frame, and each line's price as shown.
            World w;
            fillBasket(prices);
            IngenicoBridgeDouble bridge;
            QVERIFY(bridge.listen());
            choose(PaymentTypeEnum::ingenico, QStringLiteral("Ingenico"), Json::object());
            IngenicoBridgeClient client;
            client.port = bridge.port();
            waitForTask(client.startPayment());
            QTRY_COMPARE(bridge.payments(), 1);
            const QList<IngenicoBridgeDouble::Frame>& frames = bridge.connections().constFirst().frames;
            QCOMPARE(frames.constLast().raw, ingenico);
            const Json& items = frames.constFirst().body;
            QCOMPARE(int(items.size()), int(prices.size()));
            for (int i = 0; i < prices.size(); ++i) {
                const QString price = QString::number(prices[i], 'f', 2);
                QCOMPARE(QString::number(items[i]["item_price"].get<double>(), 'f', 2), price);
                QCOMPARE(items[i]["item_price"].get<double>(), price.toDouble());
                QCOMPARE(items[i]["total_amount"].get<double>(), price.toDouble());
            }
        }
        {  // Worldline TIM: ten times the shown amount.
            World w;
            const double total = fillBasket(prices);
            TimGatewayDouble gateway;
            QVERIFY(gateway.listen());
            WorldLineTimGatewayClient client(std::make_unique<RecordingProcessLauncher>());
            client.port = gateway.port();
            waitForTask(client.startPayment(total));
            QTRY_COMPARE(gateway.messages().size(), 1);
            QCOMPARE(gateway.messages().constFirst(), worldline);
        }
    }
};

KIOSK_TEST(SaleAmountTest)
#include "tst_amounts.moc"
