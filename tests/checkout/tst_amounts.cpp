#include "RecordingLogService.h"
#include "TerminalKinds.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/CardTerminal.h"
#include "core/GVariables.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "state/CurrentOrder.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"
#include "util/SaleAmount.h"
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
        for (const TerminalKind& kind : TerminalKinds::all()) {
            TerminalPeers peers;  // outlives the registry, and the client in it
            World w;
            CardTerminal* terminal = kind.use(peers, true);
            const double total = fillBasket(prices);
            // The sale is refused before any peer is asked: failed at its start or ended as
            // declined at once, never left running.
            try {
                waitForTask(terminal->startSale(SaleAmount::cents(total), currentOrder()));
            } catch (const AppError&) {
            }
            QVERIFY2(terminal->saleOutcome(), kind.row);
            QVERIFY2(terminal->saleOutcome()->kind == CardOutcome::Kind::Declined, kind.row);
            QCOMPARE(GVariables::paymentProvider().status(), int(TransactionStatus::Failed));
            QTest::qWait(50);
            switch (kind.payment) {
            case PaymentTypeEnum::cash: QFAIL("cash has no card terminal");
            case PaymentTypeEnum::ccv: QVERIFY(peers.ccv.requests().isEmpty()); break;
            case PaymentTypeEnum::dojo: QVERIFY(peers.dojo.requests().isEmpty()); break;
            case PaymentTypeEnum::ingenico: QVERIFY(peers.bridge.connections().isEmpty()); break;
            case PaymentTypeEnum::worldlineTim:
                QVERIFY(peers.gateway.connections().isEmpty());
                QVERIFY(peers.launcher->starts.isEmpty());
                break;
            }
        }
    }
    void theTerminalIsAskedForTheShownAmount() {
        QFETCH(QList<double>, prices);
        QFETCH(QString, shown);
        QFETCH(QByteArray, dojo);
        QFETCH(QByteArray, ingenico);
        QFETCH(QByteArray, worldline);

        for (const TerminalKind& kind : TerminalKinds::all()) {
            TerminalPeers peers;  // outlives the registry, and the client in it
            World w;
            CardTerminal* terminal = kind.use(peers, true);
            const double total = fillBasket(prices);
            waitForTask(terminal->startSale(SaleAmount::cents(total), currentOrder()));
            switch (kind.payment) {
            case PaymentTypeEnum::cash: QFAIL("cash has no card terminal");
            case PaymentTypeEnum::ccv: {  // the card payment's TotalAmount, two decimals
                QTRY_COMPARE(peers.ccv.requests().size(), 1);
                const QByteArray element = "<TotalAmount Currency=\"EUR\">" + shown.toUtf8() + "</TotalAmount>";
                QVERIFY2(peers.ccv.requests().constFirst().frame.contains(element), peers.ccv.requests().constFirst().frame.constData());
                break;
            }
            case PaymentTypeEnum::dojo: {  // minor units in the sale request
                const QString path = QStringLiteral("/pac/terminals/T-1/transactions");
                QTRY_VERIFY(!peers.dojo.requestsTo(path).isEmpty());
                const QList<HttpRequest> sales = peers.dojo.requestsTo(path);
                QCOMPARE(sales.size(), 1);
                QCOMPARE(sales.constFirst().body, dojo);
                break;
            }
            case PaymentTypeEnum::ingenico: {  // the payment frame, and each line's price as shown
                QTRY_COMPARE(peers.bridge.payments(), 1);
                const QList<IngenicoBridgeDouble::Frame>& frames = peers.bridge.connections().constFirst().frames;
                QCOMPARE(frames.constLast().raw, ingenico);
                const Json& items = frames.constFirst().body;
                QCOMPARE(int(items.size()), int(prices.size()));
                for (int i = 0; i < prices.size(); ++i) {
                    const QString price = QString::number(prices[i], 'f', 2);
                    QCOMPARE(QString::number(items[i]["item_price"].get<double>(), 'f', 2), price);
                    QCOMPARE(items[i]["item_price"].get<double>(), price.toDouble());
                    QCOMPARE(items[i]["total_amount"].get<double>(), price.toDouble());
                }
                break;
            }
            case PaymentTypeEnum::worldlineTim:  // ten times the shown amount
                QTRY_COMPARE(peers.gateway.messages().size(), 1);
                QCOMPARE(peers.gateway.messages().constFirst(), worldline);
                break;
            }
        }
    }
};

KIOSK_TEST(SaleAmountTest)
#include "tst_amounts.moc"
