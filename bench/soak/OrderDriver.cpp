#include "OrderDriver.h"

#include "SoakFaults.h"
#include "SoakWorld.h"

#include "core/RouteHandle.h"
#include "ui/NewCustomer.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"

#include <QElapsedTimer>
#include <QPointer>

namespace {

QString labelOf(SoakOrder::Payment payment) {
    switch (payment) {
    case SoakOrder::Payment::Cash: return E2eWorld::cash();
    case SoakOrder::Payment::Ccv: return E2eWorld::ccvCard;
    case SoakOrder::Payment::Dojo: return E2eWorld::dojoCard;
    case SoakOrder::Payment::Ingenico: return E2eWorld::ingenico();
    case SoakOrder::Payment::Worldline: return E2eWorld::worldlineCard;
    }
    return {};
}

qsizetype basketSize() { return GVariables::basketProvider().basket().size(); }

bool alone(const QString& page) { return KioskRig::stack() == QStringList{page}; }

}  // namespace

OrderEnd OrderDriver::run(const SoakOrder& order, SoakFaults& faults) {
    SoakWorld& w = m_world;
    KioskRig& k = w.kiosk;
    OrderEnd end;
    int approvedBridgeSales = 0;
    const QMetaObject::Connection bridge = QObject::connect(&w.peers.cardTerminal, &DemoCardTerminal::saleAnswered, &w.context,
                                                            [&approvedBridgeSales](double, bool approved) { approvedBridgeSales += approved ? 1 : 0; });
    w.nextCustomer();
    faults.beforeOrder(w, order);
    const bool filled = k.startOrder(order.takeAway ? QStringLiteral("Take Away") : QStringLiteral("Eat Here"), labelOf(order.payment)) &&
                        fillTheBasket(order);
    if (filled) {
        faults.beforePay(w, order);
        if (!payAndWaitForTheEnd()) end.stuck = QString::fromUtf8(k.why());
    } else {
        end.stuck = QString::fromUtf8(k.why());
    }
    countCharges(order, approvedBridgeSales, end);
    QObject::disconnect(bridge);
    settleTheEnd(end);
    if (!backToTheAttractScreen() && end.stuck.isEmpty()) end.stuck = QString::fromUtf8(k.why());
    faults.afterOrder(w, order, end);
    // A fault may have held a record back, or counted a charge the doubles do not show.
    settleTheEnd(end);
    return end;
}

bool OrderDriver::fillTheBasket(const SoakOrder& order) {
    SoakWorld& w = m_world;
    KioskRig& k = w.kiosk;
    if (order.payment == SoakOrder::Payment::Dojo) w.shortenDojoPolls();
    w.shortenScreenWaits();
    if (order.throughDetail) {
        // A Classic Burger as a meal, cooked medium, with bacon and mayonnaise.
        if (!k.chooseCategory(QStringLiteral("Burgers")) || !k.tapProduct(QStringLiteral("Classic Burger")) ||
            !k.waitFor(QStringLiteral("productDetailDialog")))
            return false;
        w.shortenScreenWaits();
        if (!k.tapShowing(QStringLiteral("portionTile"), QStringLiteral("portionName"), QStringLiteral("Meal")) ||
            !k.tap(QStringLiteral("tagTile0_0")) || !k.tap(QStringLiteral("tagCard1_1"), QStringLiteral("tagPlus")) ||
            !k.tap(QStringLiteral("tagTile2_1")) || !k.tap(QStringLiteral("productDetailAdd")) || !k.waitForPage(QStringLiteral("MainScreen")))
            return false;
    }
    // Added at once: one product of a side and one drink, the drink changing from order to order.
    const QString drink = order.number % 2 ? QStringLiteral("Sparkling Water") : QStringLiteral("Fresh Orange Juice");
    for (const auto& [category, product] : {std::pair{QStringLiteral("Sides"), QStringLiteral("Onion Rings")}, std::pair{QStringLiteral("Drinks"), drink}}) {
        const qsizetype before = basketSize();
        if (!k.chooseCategory(category) || !k.tapProduct(product) ||
            !k.waitUntil([before] { return basketSize() == before + 1; }, product + QStringLiteral(" in the basket")) ||
            !k.waitForPage(QStringLiteral("MainScreen")))
            return false;
    }
    return k.openBasket();
}

bool OrderDriver::payAndWaitForTheEnd() {
    KioskRig& k = m_world.kiosk;
    SettingProvider& settings = GVariables::settingProvider();
    // The send holds the idle countdown while it runs: seen once, its release marks its end.
    bool sending = false;
    const QMetaObject::Connection watch =
        QObject::connect(&settings, &SettingProvider::changed, &m_world.context, [&sending, &settings] { sending = sending || settings.stopCountDown(); });
    const auto ended = [&sending, &settings] {
        if (!sending || settings.stopCountDown()) return false;
        const QStringList stack = KioskRig::stack();
        const QString top = stack.value(stack.size() - 1);
        // Paid: back on the attract screen. Failed: the error dialog. Declined: the basket, the
        // progress dialog gone.
        return stack == QStringList{QStringLiteral("HomeAdsView")} || top == QLatin1String("MessageDialog") ||
               (top == QLatin1String("BasketSheet") && !stack.contains(QStringLiteral("PaymentProgressDialog")));
    };
    // An error dialog while the send still runs (the printer's) waits for the customer, who
    // reads it and closes it; the send then goes on.
    const auto dialogDuringTheSend = [&sending, &settings] {
        return sending && settings.stopCountDown() && KioskRig::topPage() == QLatin1String("MessageDialog");
    };
    bool done = k.tap(QStringLiteral("payButton"));
    QElapsedTimer clock;
    clock.start();
    while (done) {
        const int left = saleTimeoutMs - int(clock.elapsed());
        done = left > 0 && k.waitUntil([&] { return ended() || dialogDuringTheSend(); }, QStringLiteral("the end of the sale"), left);
        if (!done || ended()) break;
        const QPointer<RouteHandle> dialog = KioskRig::topRoute();
        done = k.tap(QStringLiteral("okButton")) &&
               k.waitUntil([dialog] { return !dialog || KioskRig::topRoute() != dialog; }, QStringLiteral("the error dialog closed"));
    }
    QObject::disconnect(watch);
    return done;
}

void OrderDriver::countCharges(const SoakOrder& order, int approvedBridgeSales, OrderEnd& end) const {
    const SoakWorld& w = m_world;
    switch (order.payment) {
    case SoakOrder::Payment::Cash: break;
    case SoakOrder::Payment::Ccv:
        for (const CcvTerminalSimulator::Request& request : w.ccvRequests())
            if (request.requestType == QLatin1String("CardPayment")) ++end.charges;
        break;
    case SoakOrder::Payment::Dojo:
        for (const DojoTerminalServiceDouble::Sale& sale : w.dojoSales())
            if (sale.shown.transactionResult == QLatin1String("SUCCESSFUL")) ++end.charges;
        break;
    case SoakOrder::Payment::Ingenico: end.charges = approvedBridgeSales; break;
    case SoakOrder::Payment::Worldline:
        if (w.gateway.saleReply.contains("success"))
            for (const QByteArray& message : w.gatewayMessages())
                if (message.startsWith("sale;")) ++end.charges;
        break;
    }
}

void OrderDriver::settleTheEnd(OrderEnd& end) const {
    const SoakWorld& w = m_world;
    // The receipt is printed and the record posted after the screens have moved on; neither
    // comes while its peer is down.
    const auto read = [&w, &end] {
        end.closedTickets = int(w.closedOrders().size());
        end.receipts = int(w.printJobs().size());
        end.paidOrderRecords = int(w.loggedEvents(QStringLiteral("Paid Order Not Sent")).size());
    };
    KioskRig::settle([&] {
        read();
        return end.closedTickets > 0 ? end.receipts >= end.closedTickets || w.printerDown
                                     : end.charges == 0 || end.paidOrderRecords > 0 || w.collectorDown;
    }, 3000);
    if (end.closedTickets > 0) end.outcome = OrderEnd::Outcome::ClosedTicket;
    else if (end.paidOrderRecords > 0) end.outcome = OrderEnd::Outcome::PaidOrderRecorded;
    else if (end.charges == 0) end.outcome = OrderEnd::Outcome::NothingCharged;
    else end.outcome = OrderEnd::Outcome::Lost;
}

bool OrderDriver::backToTheAttractScreen() {
    KioskRig& k = m_world.kiosk;
    // The error dialog is closed as the customer closes it, then the kiosk readies itself for
    // the next customer as the idle countdown would.
    if (KioskRig::topPage() == QLatin1String("MessageDialog")) k.tap(QStringLiteral("okButton"));
    if (!alone(QStringLiteral("HomeAdsView"))) waitForTask(NewCustomer::prepare(false));
    return k.waitUntil([] { return alone(QStringLiteral("HomeAdsView")) && basketSize() == 0; }, QStringLiteral("the attract screen alone"));
}
