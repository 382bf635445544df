#include "E2eWorld.h"
#include "TestMain.h"
#include "ui/NewCustomer.h"
#include "core/SecureStorage.h"
#include "models/DeviceInfoModel.h"
#include "state/BasketProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"

#include <QImageReader>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

enum class Kind { Cash, Ccv, Dojo, Ingenico, Worldline };
// How the customer's session ends.
enum class Ending {
    Paid,          // Pay: the ticket closed, the receipt, the order-done dialog
    Idle,          // no tap any more: the session-ending dialog, then the next customer
    CloseRefused,  // Pay, the card charged, the point of sale refuses to close the ticket
};

QString labelOf(Kind kind) {
    switch (kind) {
    case Kind::Cash: return E2eWorld::cash();
    case Kind::Ccv: return E2eWorld::ccvCard;
    case Kind::Dojo: return E2eWorld::dojoCard;
    case Kind::Ingenico: return E2eWorld::ingenico();
    case Kind::Worldline: return E2eWorld::worldlineCard;
    }
    return {};
}

#define STEP(step) KIOSK_RIG_STEP(w.kiosk, step)

using DemoDishes::burger;
using DemoDishes::rings;
const QString water = QStringLiteral("Sparkling Water");
const double total = 21.6;

// The customer's basket: a Classic Burger as a meal (12.40), cooked medium, with bacon (1.20)
// and mayonnaise, through the detail dialog; onion rings (4.00) and a sparkling water added at
// once; then in the basket the rings raised twice and lowered once, and the water deleted.
void fillTheBasket(E2eWorld& w) {
    KioskRig& k = w.kiosk;
    w.shortenScreenWaits();
    STEP(w.burgerMealChosen());
    STEP(k.tap(QStringLiteral("productDetailAdd")));
    STEP(k.waitForPage(QStringLiteral("MainScreen")));

    STEP(k.chooseCategory(QStringLiteral("Sides")));
    STEP(k.tapProduct(rings));
    STEP(k.waitUntil([] { return GVariables::basketProvider().basket().size() == 2; }, QStringLiteral("the rings in the basket")));
    STEP(k.waitForPage(QStringLiteral("MainScreen")));
    STEP(k.chooseCategory(QStringLiteral("Drinks")));
    STEP(k.tapProduct(water));
    STEP(k.waitUntil([] { return GVariables::basketProvider().basket().size() == 3; }, QStringLiteral("the water in the basket")));
    STEP(k.waitForPage(QStringLiteral("MainScreen")));

    STEP(k.openBasket());
    STEP(k.waitUntil([&k] { return k.basketLineNames() == QStringList{burger, rings, water}; }, QStringLiteral("the three lines")));
    const QString ringsLine = QStringLiteral("basketLine%1").arg(k.basketLine(rings));
    const auto ringsShown = [&k, ringsLine](const char* quantity) {
        return k.waitUntil([&k, ringsLine, quantity] { return k.text(ringsLine, QStringLiteral("lineQuantity")) == QLatin1String(quantity); },
                           QStringLiteral("%1 onion rings").arg(QLatin1String(quantity)));
    };
    STEP(k.tap(ringsLine, QStringLiteral("linePlus")));
    STEP(ringsShown("2"));
    STEP(k.tap(ringsLine, QStringLiteral("linePlus")));
    STEP(ringsShown("3"));
    STEP(k.tap(ringsLine, QStringLiteral("lineMinus")));
    STEP(ringsShown("2"));
    STEP(k.tap(QStringLiteral("basketLine%1").arg(k.basketLine(water)), QStringLiteral("lineDelete")));
    STEP(k.tap(QStringLiteral("yesButton")));
    STEP(k.waitUntil([&k] { return k.basketLineNames() == QStringList{burger, rings}; }, QStringLiteral("the water gone")));
    QCOMPARE(GVariables::basketProvider().getTotalPrice(), total);
}

QString dump(const MessageServerDouble::Json& json) { return QString::fromStdString(json.dump()); }

// The order as the point of sale must have it: the burger as a meal with its three options,
// two onion rings; the kiosk, the payment type and the order type as the ticket's tags.
void checkTheTicket(const MessageServerDouble& server, const MessageServerDouble::Ticket& ticket, const QString& paymentType) {
    using Json = MessageServerDouble::Json;
    QCOMPARE(ticket.orders.size(), 2);
    const MessageServerDouble::Order& first = ticket.orders.at(0);
    QCOMPARE(first.productName, burger);
    QCOMPARE(first.quantity, 1.0);
    QCOMPARE(first.price, 12.4);
    QCOMPARE(first.portion, QStringLiteral("Meal"));
    QCOMPARE(dump(first.tags), QStringLiteral(R"([{"tagName":"Cooked","tag":"Medium","quantity":1},{"tagName":"Extras","tag":"Bacon","quantity":1},)"
                                              R"({"tagName":"Sauce","tag":"Mayonnaise","quantity":1}])"));
    const MessageServerDouble::Order& second = ticket.orders.at(1);
    QCOMPARE(second.productName, rings);
    QCOMPARE(second.quantity, 2.0);
    QCOMPARE(second.portion, QStringLiteral("Normal"));
    QCOMPARE(dump(second.tags), QStringLiteral("[]"));
    QCOMPARE(server.totalOf(ticket), total);
    QCOMPARE(dump(ticket.tags), dump(Json::array({Json{{"tagName", "KioskName"}, {"tag", "Kiosk 1"}},
                                                  Json{{"tagName", "PaymentType"}, {"tag", paymentType.toStdString()}},
                                                  Json{{"tagName", "DeliveryType"}, {"tag", "Dine In"}}})));
}

// What the receipt printer was sent, as the paper shows it.
QStringList paper(const QByteArray& job, EscPosDecoder::Text encoding) { return EscPosDecoder::decode(job, encoding); }

// The lines of the order on a receipt.
void checkTheListing(const QStringList& lines, const QString& ticketNumber) {
    for (const QString& expected : {QStringLiteral("[C B 4x4] ") + ticketNumber, QStringLiteral("[L] 0:1X | 92:Classic Burger | 464:12.4"),
                                    QStringLiteral("[L] 0: | 92:* Meal | 464:"), QStringLiteral("[L] 0: | 92: * Medium | 464:"),
                                    QStringLiteral("[L] 0: | 92: * Bacon | 464:"), QStringLiteral("[L] 0: | 92: * Mayonnaise | 464:"),
                                    QStringLiteral("[L] 0:2X | 92:Onion Rings | 464:4.0"), QStringLiteral("[L] 0: | 92:* Normal | 464:"),
                                    QStringLiteral("[C B 2x2] Total: 21.6")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" missing from:\n") + lines.join(QLatin1Char('\n'))));
}

// The error events the kiosk logged for this customer, but the CCV client's record of each
// terminal answer, which it logs as an error event whatever the answer.
QStringList errorsLogged(const E2eWorld& w) {
    QStringList errors;
    for (const MessageServerDouble::Json& event : w.loggedEvents()) {
        const QString stage = QString::fromStdString(event.value("Stage", std::string()));
        if (event.contains("@x") && stage != QLatin1String("CVV Socket Response")) errors << stage;
    }
    return errors;
}

// Which of the order start's sheets the kiosk's device record shows.
enum class Sheets { Both, OrderTypeOnly, PaymentTypeOnly, Neither };

// The kiosk's device record with the sheets shown as asked and, where a sheet is off, the
// record's defaults naming this payment type; the record as synchronised comes back after.
class DeviceRecordFor {
public:
    DeviceRecordFor(Sheets sheets, const QString& paymentType) {
        m_kept = waitForTask(GVariables::secureStorage().getDeviceInfoModel());
        if (!m_kept) return;
        DeviceInfoModel record = *m_kept;
        record.showDeliveryTypes = sheets == Sheets::Both || sheets == Sheets::OrderTypeOnly;
        record.showPaymentTypes = sheets == Sheets::Both || sheets == Sheets::PaymentTypeOnly;
        record.defaultPaymentType = paymentType;
        record.defaultDeliveryType = QStringLiteral("Take Away");
        waitForTask(GVariables::secureStorage().setDeviceInfoModel(std::move(record)));
    }
    ~DeviceRecordFor() {
        if (m_kept) waitForTask(GVariables::secureStorage().setDeviceInfoModel(*m_kept));
    }
    bool stored() const { return m_kept.has_value(); }

private:
    std::optional<DeviceInfoModel> m_kept;
};

}  // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Sheets)

// One kiosk from its first start, through the real window, services, database and keyring,
// against the demo restaurant's peers and every kind of card terminal: the first setup on the
// settings screen, then one customer after another, each from the attract screen through the
// order-type and payment-type sheets, a product through its detail dialog and two added at
// once, the basket, and one way the session ends.
class WholeOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        REQUIRE_PRIVATE_KEYRING();
        m_world = std::make_unique<E2eWorld>();
        E2eWorld& w = *m_world;
        STEP(w.start());
        STEP(w.kiosk.firstSetup());
    }
    void cleanupTestCase() { m_world.reset(); }
    // Each customer finds the attract screen and an empty basket, whatever the one before did.
    void init() {
        E2eWorld& w = *m_world;
        if (KioskRig::stack() != QStringList{QStringLiteral("HomeAdsView")}) waitForTask(NewCustomer::prepare(false));
        STEP(w.kiosk.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")}; }, QStringLiteral("the attract screen alone")));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        w.nextCustomer();
    }

    void oneCustomer_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Ending>("ending");
        QTest::newRow("cash") << Kind::Cash << Ending::Paid;
        QTest::newRow("ccv") << Kind::Ccv << Ending::Paid;
        QTest::newRow("dojo") << Kind::Dojo << Ending::Paid;
        QTest::newRow("ingenico") << Kind::Ingenico << Ending::Paid;
        QTest::newRow("worldline tim") << Kind::Worldline << Ending::Paid;
        QTest::newRow("idle customer") << Kind::Cash << Ending::Idle;
        QTest::newRow("close refused after a card sale") << Kind::Ccv << Ending::CloseRefused;
    }
    void oneCustomer() {
        QFETCH(Kind, kind);
        QFETCH(Ending, ending);
        E2eWorld& w = *m_world;
        STEP(w.kiosk.startOrder(QStringLiteral("Eat Here"), labelOf(kind)));
        if (kind == Kind::Dojo) w.shortenDojoPolls();
        fillTheBasket(w);
        if (QTest::currentTestFailed()) return;

        switch (ending) {
        case Ending::Paid: paid(w, kind); break;
        case Ending::Idle: idle(w); break;
        case Ending::CloseRefused: closeRefused(w, kind); break;
        }
    }

    // What the screens show follows the window's orientation from its first frame: the
    // advertisements are those drawn for it, and each product tile's name and price lie below
    // its picture.
    void theScreensFollowTheWindowsOrientation() {
        E2eWorld& w = *m_world;
        KioskRig& k = w.kiosk;
        const bool landscape = k.window()->width() > k.window()->height();
        QCOMPARE(GVariables::settingProvider().isLandscape(), landscape);

        const QVariantList ads = KioskRig::topRoute()->properties().value(QStringLiteral("ads")).toList();
        QCOMPARE(ads.size(), 2);
        for (const QVariant& ad : ads) {
            const QString saved = ad.toMap().value(QStringLiteral("savedPath")).toString();
            const QSize size = QImageReader(saved).size();
            QVERIFY2(size.isValid() && (size.width() > size.height()) == landscape, qPrintable(saved));
        }

        STEP(k.startOrder(QStringLiteral("Eat Here"), E2eWorld::cash()));
        for (const char* category : {"Burgers", "Sides", "Drinks"}) {
            STEP(k.chooseCategory(QLatin1String(category)));
            STEP(k.waitUntilSettled());
            int tiles = 0;
            for (; QQuickItem* tile = k.item(QStringLiteral("productTile%1").arg(tiles)); ++tiles) {
                QQuickItem* picture = k.item(QStringLiteral("productTile%1").arg(tiles), QStringLiteral("cardPicture"));
                QQuickItem* name = k.item(QStringLiteral("productTile%1").arg(tiles), QStringLiteral("productName"));
                QVERIFY(picture && name);
                const qreal pictureBottom = picture->mapToScene(QPointF(0, picture->height())).y();
                const qreal nameTop = name->mapToScene(QPointF(0, 0)).y();
                QVERIFY2(pictureBottom <= nameTop, qPrintable(QStringLiteral("%1: the picture ends at %2, the name starts at %3")
                                                                  .arg(name->property("text").toString()).arg(pictureBottom).arg(nameTop)));
                QVERIFY(tile->mapToScene(QPointF(0, tile->height())).y() >= name->mapToScene(QPointF(0, name->height())).y());
            }
            QVERIFY(tiles > 0);
        }
    }

    // Whichever way the order starts, a customer who adds a product and walks away is asked
    // whether to continue after the idle time, and then the basket is emptied for the next one.
    void walkingAwayAfterEveryWayOfStarting_data() {
        QTest::addColumn<Sheets>("sheets");
        QTest::addColumn<Kind>("kind");
        const std::pair<const char*, Sheets> starts[] = {{"both sheets", Sheets::Both},
                                                          {"order-type sheet only", Sheets::OrderTypeOnly},
                                                          {"payment-type sheet only", Sheets::PaymentTypeOnly},
                                                          {"neither sheet", Sheets::Neither}};
        for (const auto& [name, sheets] : starts) {
            QTest::addRow("%s, cash", name) << sheets << Kind::Cash;
            QTest::addRow("%s, ccv", name) << sheets << Kind::Ccv;
        }
    }
    void walkingAwayAfterEveryWayOfStarting() {
        QFETCH(Sheets, sheets);
        QFETCH(Kind, kind);
        E2eWorld& w = *m_world;
        KioskRig& k = w.kiosk;
        const DeviceRecordFor record(sheets, labelOf(kind));
        QVERIFY(record.stored());

        STEP(k.tap(QStringLiteral("adsCarousel")));
        if (sheets == Sheets::Both || sheets == Sheets::OrderTypeOnly) STEP(k.chooseTile(QStringLiteral("orderTypeSheet"), QStringLiteral("Eat Here")));
        if (sheets == Sheets::Both || sheets == Sheets::PaymentTypeOnly) STEP(k.chooseTile(QStringLiteral("paymentTypeSheet"), labelOf(kind)));
        STEP(k.waitForPage(QStringLiteral("MainScreen")));
        QCOMPARE(GVariables::settingProvider().paymentType()->name, std::optional(labelOf(kind)));
        w.shortenScreenWaits();
        STEP(k.chooseCategory(QStringLiteral("Sides")));

        // The last touch: from here nobody touches the screen.
        IdleCountdown& countdown = k.root().idleCountdown();
        countdown.tickMs = 10;
        const auto normalTicks = qScopeGuard([&countdown] { countdown.tickMs = 1000; });
        STEP(k.tapProduct(rings));
        STEP(k.waitUntil([] { return GVariables::basketProvider().basket().size() == 1; }, QStringLiteral("the rings in the basket")));
        STEP(k.waitUntil([&w] { return w.opened.contains(QStringLiteral("SessionEndingDialog")); }, QStringLiteral("the session-ending dialog")));
        STEP(k.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")}; }, QStringLiteral("the attract screen alone")));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QVERIFY(w.closedOrders().isEmpty());
        QCOMPARE(errorsLogged(w), QStringList());
    }

private:
    static void paid(E2eWorld& w, Kind kind) {
        QSignalSpy bridgeSales(&w.peers.cardTerminal, &DemoCardTerminal::saleAnswered);
        STEP(w.kiosk.tap(QStringLiteral("payButton")));
        STEP(w.kiosk.waitUntil([&w] { return w.opened.contains(QStringLiteral("OrderDoneDialog")); }, QStringLiteral("the order-done dialog")));
        STEP(w.kiosk.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")}; }, QStringLiteral("the attract screen alone")));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QCOMPARE(w.opened.contains(QStringLiteral("PaymentProgressDialog")), kind != Kind::Cash);
        QVERIFY(!GVariables::settingProvider().isOnPayment());

        // The ticket, written into the point of sale in its order and paid for the card.
        QStringList documents{QStringLiteral("postTicketRefreshMessage"), QStringLiteral("registerTerminal"), QStringLiteral("createTerminalTicket"),
                              QStringLiteral("updateTerminalTicket")};
        for (int line = 0; line < 2; ++line)
            documents << QStringLiteral("getProduct") << QStringLiteral("addOrderToTerminalTicket") << QStringLiteral("updateOrderOfTerminalTicket");
        if (kind != Kind::Cash) documents << QStringLiteral("payTerminalTicket");
        documents << QStringLiteral("closeTerminalTicket");
        QStringList sent = w.documentFields();
        // The message-server check may probe at any time.
        sent.removeAll(QStringLiteral("messageServerAdrressControl"));
        QCOMPARE(sent, documents);
        const QList<MessageServerDouble::Ticket> tickets = w.closedOrders();
        QCOMPARE(tickets.size(), 1);
        const MessageServerDouble::Ticket& ticket = tickets.first();
        checkTheTicket(w.peers.messageServer, ticket, labelOf(kind));
        if (kind == Kind::Cash) {
            QVERIFY(ticket.payments.isEmpty());
        } else {
            QCOMPARE(ticket.payments.size(), 1);
            const MessageServerDouble::Json& payment = ticket.payments.first();
            QCOMPARE(payment.value("paymentTypeName", std::string()), labelOf(kind).toStdString());
            QCOMPARE(payment.value("amount", 0.0), total);
            // Only a CCV sale hands its card answer on.
            QCOMPARE(QString::fromStdString(payment.value("paymentData", std::string())).contains(QLatin1String("ApprovalCode: A1B2C3")), kind == Kind::Ccv);
        }

        // The terminal was asked for exactly the basket's total.
        QStringList cardPayments;
        for (const CcvTerminalSimulator::Request& request : w.ccvRequests())
            if (request.requestType == QLatin1String("CardPayment")) cardPayments << request.amount;
        switch (kind) {
        case Kind::Cash:
            QVERIFY(cardPayments.isEmpty());
            QVERIFY(w.dojoSales().isEmpty());
            QVERIFY(bridgeSales.isEmpty());
            QVERIFY(w.gatewayMessages().isEmpty());
            break;
        case Kind::Ccv: QCOMPARE(cardPayments, QStringList{QStringLiteral("21.60")}); break;
        case Kind::Dojo:
            QCOMPARE(w.dojoSales().size(), 1);
            QCOMPARE(w.dojoSales().first().amount, 2160);
            break;
        case Kind::Ingenico:
            QCOMPARE(bridgeSales.size(), 1);
            QCOMPARE(bridgeSales.first().at(0).toDouble(), total);
            QVERIFY(bridgeSales.first().at(1).toBool());
            break;
        case Kind::Worldline: QCOMPARE(w.gatewayMessages(), QList<QByteArray>{QByteArrayLiteral("sale;216.0")}); break;
        }

        // One receipt, the order's.
        QTRY_COMPARE(w.printJobs().size(), 1);
        const QStringList lines = paper(w.printJobs().first(), EscPosDecoder::Text::Latin1);
        checkTheListing(lines, ticket.number);
        QVERIFY2(lines.contains(QStringLiteral("[C] harbour-kitchen.example")), qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("[C] 2x item")));
        QCOMPARE(lines.constLast(), QStringLiteral("cut"));
        QCOMPARE(errorsLogged(w), QStringList());
        QVERIFY(w.loggedEvents(QStringLiteral("Paid Order Not Sent")).isEmpty());
    }

    // The customer walks away with the basket full: the countdown runs out, and the next one
    // finds an empty basket.
    static void idle(E2eWorld& w) {
        IdleCountdown& countdown = w.kiosk.root().idleCountdown();
        countdown.tickMs = 10;
        STEP(w.kiosk.tap(QStringLiteral("basketSheet"), QStringLiteral("backButton")));
        STEP(w.kiosk.waitUntil([&w] { return w.opened.contains(QStringLiteral("SessionEndingDialog")); }, QStringLiteral("the session-ending dialog")));
        STEP(w.kiosk.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")}; }, QStringLiteral("the attract screen alone")));
        countdown.tickMs = 1000;
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QVERIFY(w.closedOrders().isEmpty());
        QVERIFY(w.printJobs().isEmpty());

        STEP(w.kiosk.startOrder(QStringLiteral("Take Away"), E2eWorld::cash()));
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QVERIFY(!w.kiosk.item(QStringLiteral("basketBadge")));
        QCOMPARE(GVariables::settingProvider().deliveryType(), QStringLiteral("Take Away"));
        QCOMPARE(errorsLogged(w), QStringList());
    }

    // The card is charged, then the point of sale will not close the ticket: the order is kept
    // whole for the staff, the error receipt prints, and the customer is told to go to the
    // cashier with it; nothing says the payment was declined.
    static void closeRefused(E2eWorld& w, Kind kind) {
        using Json = MessageServerDouble::Json;
        w.peers.messageServer.queueFieldAnswer(QStringLiteral("closeTerminalTicket"), Json{{"errors", Json::array({Json{{"message", "Ticket is locked"}}})}});
        QList<int> statuses;
        QObject listening;  // goes before `statuses` does
        QObject::connect(&GVariables::paymentProvider(), &PaymentProvider::changed, &listening,
                         [&statuses] { statuses << GVariables::paymentProvider().status(); });
        STEP(w.kiosk.tap(QStringLiteral("payButton")));
        STEP(w.kiosk.waitUntil([] { return KioskRig::topPage() == QLatin1String("MessageDialog"); }, QStringLiteral("the error dialog")));
        const QString told = KioskRig::topRoute()->properties().value(QStringLiteral("message")).toString();

        // The ticket stays open at the point of sale, with the whole order on it.
        QVERIFY(w.closedOrders().isEmpty());
        QList<MessageServerDouble::Ticket> open;
        for (const MessageServerDouble::Terminal& terminal : w.peers.messageServer.terminals)
            if (terminal.openTicket) open << *terminal.openTicket;
        QCOMPARE(open.size(), 1);
        checkTheTicket(w.peers.messageServer, open.first(), labelOf(kind));
        QCOMPARE(open.first().payments.size(), 1);
        const QString number = open.first().number;
        QVERIFY2(told.contains(QLatin1String("kitchen could not be contacted")) && told.contains(number), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("declined"), Qt::CaseInsensitive), qPrintable(told));
        QVERIFY(statuses.contains(TransactionStatus::Paid));
        QVERIFY(!statuses.contains(TransactionStatus::Failed));

        // The staff find the whole order in the log.
        QTRY_COMPARE(w.loggedEvents(QStringLiteral("Paid Order Not Sent")).size(), 1);
        const Json lost = w.loggedEvents(QStringLiteral("Paid Order Not Sent")).first();
        QCOMPARE(lost.at("Request").value("total", 0.0), total);
        QCOMPARE(lost.at("Request").value("ticketNumber", std::string()), number.toStdString());
        const QString summary = QString::fromStdString(lost.value("Data", std::string()));
        QVERIFY2(summary.contains(QLatin1String("1 x Classic Burger (Meal; Medium x1; Bacon x1; Mayonnaise x1)")) &&
                     summary.contains(QLatin1String("2 x Onion Rings (Normal)")),
                 qPrintable(summary));

        // One receipt, the error receipt with the ticket number.
        QTRY_COMPARE(w.printJobs().size(), 1);
        const QStringList lines = paper(w.printJobs().first(), EscPosDecoder::Text::Utf8);
        checkTheListing(lines, number);
        QVERIFY2(lines.join(QLatin1Char(' ')).contains(QLatin1String("kitchen could not be contacted")), qPrintable(lines.join(QLatin1Char('\n'))));

        // The customer closes the message and the basket; nothing holds the kiosk.
        STEP(w.kiosk.tap(QStringLiteral("okButton")));
        STEP(w.kiosk.waitForPage(QStringLiteral("BasketSheet")));
        // The order is the staff's now: its basket cannot be paid a second time.
        QVERIFY(GVariables::basketProvider().basket().isEmpty());
        QVERIFY(!GVariables::settingProvider().isOnPayment());
        QVERIFY(!GVariables::settingProvider().stopCountDown());
        STEP(w.kiosk.tap(QStringLiteral("basketSheet"), QStringLiteral("backButton")));
        STEP(w.kiosk.waitForPage(QStringLiteral("MainScreen")));
        QCOMPARE(w.printJobs().size(), 1);
    }

    std::unique_ptr<E2eWorld> m_world;
};

KIOSK_TEST(WholeOrderTest)
#include "tst_wholeorder.moc"
// Compiled in one batch with the area's other files, which define steps of their own.
#undef STEP
