#pragma once

#include "CcvTerminalSimulator.h"
#include "DemoPeers.h"
#include "DemoRestaurant.h"
#include "DojoTerminalServiceDouble.h"
#include "EscPosDecoder.h"
#include "GraphqlDocumentReader.h"
#include "KioskRig.h"
#include "SettingsInEnvironment.h"
#include "TimGatewayDouble.h"
#include "core/GVariables.h"
#include "app/IdleCountdown.h"
#include "core/NavigationService.h"
#include "backend/TerminalService.h"
#include "models/PaymentTypeEnum.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "ui/DialogService.h"
#include "ui/MenuLayoutModel.h"
#include "ui/MenuViewModel.h"
#include "ui/NewCustomer.h"
#include "ui/ProductDetailDialogModel.h"
#include "util/WaitForTask.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// The demo menu's dishes the whole-kiosk cases order.
namespace DemoDishes {
inline const QString burger = QStringLiteral("Classic Burger");
inline const QString rings = QStringLiteral("Onion Rings");
}  // namespace DemoDishes

// One kiosk's world from its first start: the demo restaurant's peers (the cloud account with
// its media, the message server with its hub and an open work period, the log collector, the
// card bridge and the network receipt printer), plus a CCV terminal, the Dojo terminal service
// and the Worldline TIM gateway, each offered to the kiosk as a payment type of its own; then
// the kiosk itself, started from nothing. Every wait the kiosk makes is shortened. Customers
// come one after another; what the peers saw is told apart by customer.
struct E2eWorld {
    // The payment types by the label of their tiles.
    static QString cash() { return DemoRestaurant::cashPaymentType; }
    static QString ingenico() { return DemoRestaurant::cardPaymentType; }  // the demo's card bridge
    static inline const QString ccvCard = QStringLiteral("CCV Card");
    static inline const QString dojoCard = QStringLiteral("Dojo Card");
    static inline const QString worldlineCard = QStringLiteral("Worldline Card");
    static inline const QString dojoTerminal = QStringLiteral("DJ-1");

    QTemporaryDir receiptFolder;
    DemoPeers peers{receiptFolder.path()};
    CcvTerminalSimulator ccv;
    DojoTerminalServiceDouble dojo;
    TimGatewayDouble gateway;
    std::optional<SettingsInEnvironment> settings;
    QStringList opened;  // every route opened, by its file's base name
    QObject context;
    // Last, so it goes first: the kiosk ends before its peers.
    KioskRig kiosk;

    // The terminals the kiosk is offered: the demo restaurant's card bridge alone, or every kind.
    enum class Terminals { Demo, Every };

    explicit E2eWorld(Terminals terminals = Terminals::Every) {
        QString error;
        if (!peers.start(&error) || !ccv.listen() || !dojo.listen() || !gateway.listen()) qFatal("the peers cannot listen: %s", qPrintable(error));
        peers.cardTerminal.answerDelayMs = 50;
        dojo.addTerminal({.tid = dojoTerminal, .currency = QStringLiteral("EUR")});
        gateway.saleReply = QByteArrayLiteral("status;success");
        if (terminals == Terminals::Every) {
            offer(ccvCard, PaymentTypeEnum::ccv, {{"TerminalIP", "127.0.0.1"}, {"TerminalPORT", QString::number(ccv.port()).toStdString()}});
            offer(dojoCard, PaymentTypeEnum::dojo,
                  {{"Address", dojo.address().toStdString()}, {"Token", dojo.accessKey.toStdString()}, {"TerminalID", dojoTerminal.toStdString()}});
            offer(worldlineCard, PaymentTypeEnum::worldlineTim, CloudDouble::Json::object());
        }

        settings.emplace(peers.kioskSettings());
        // The gateway program the kiosk starts at the first sale stands in for the real one,
        // which listens already.
        settings->add({{QStringLiteral("worldlineTim/host"), gateway.host()},
                       {QStringLiteral("worldlineTim/port"), QString::number(gateway.port())},
                       {QStringLiteral("worldlineTim/gatewayProgram"), QStandardPaths::findExecutable(QStringLiteral("true"))}});
    }

    // On a real screen (X11) the kiosk's window is what the kiosk makes of that screen, never
    // resized; offscreen it is a portrait kiosk screen.
    static bool onRealScreen() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

    // The kiosk started at its first setup; false (kiosk.why()) when it did not get there.
    bool start() {
        if (!(onRealScreen() ? kiosk.openOnItsScreen() : kiosk.open(1080, 1920))) return false;
        shortenWaits();
        NavigationService& nav = GVariables::navigator();
        QObject::connect(&nav, &NavigationService::depthChanged, &context, [this, &nav, depth = 0]() mutable {
            if (nav.depth() > depth) opened << KioskRig::topPage();
            depth = nav.depth();
        });
        return true;
    }

    // The dialogs close soon after they have been seen, the ticket is written without pauses,
    // the terminals answer at once, and the CCV device channel listens on a free loopback port.
    void shortenWaits() {
        DialogService& dialogs = GVariables::dialogService();
        dialogs.paymentPaidCloseMs = 50;
        dialogs.paymentFailedCloseMs = 100;
        dialogs.orderDoneMs = 100;
        GVariables::terminalService().orderUpdatePause = std::chrono::milliseconds(1);
        auto& ccvClient = static_cast<CcvTerminalClient&>(GVariables::ccvPaymentService());
        ccvClient.reprintWait = std::chrono::milliseconds(20);
        ccvClient.deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
        ccvClient.deviceChannel().setPort(0);
        if (waitForTask(ccvClient.deviceChannel().createServer())) ccv.setKioskDevicePort(ccvClient.deviceChannel().serverPort());
        ccv.setDisplaySequenceBeforeCardAnswer(true);
    }
    // Waits made by screens the kiosk has built: the menu's and the detail dialog's
    // added-to-basket confirmation, the Dojo client's polls (built for the chosen type).
    void shortenScreenWaits() {
        if (QQuickWindow* window = kiosk.window()) shortenMenuWaits(window->contentItem());
        if (RouteHandle* top = KioskRig::topRoute())
            if (auto* detail = top->findChild<ProductDetailDialogModel*>()) detail->confirmationMs = 50;
    }
    // From the menu: the Classic Burger's detail dialog, the burger made a meal (12.40), cooked
    // medium, with bacon (1.20) and mayonnaise; Add not pressed yet.
    bool burgerMealChosen() {
        if (!kiosk.chooseCategory(QStringLiteral("Burgers")) || !kiosk.tapProduct(QStringLiteral("Classic Burger")) ||
            !kiosk.waitFor(QStringLiteral("productDetailDialog")))
            return false;
        shortenScreenWaits();
        return kiosk.tapShowing(QStringLiteral("portionTile"), QStringLiteral("portionName"), QStringLiteral("Meal")) &&
               kiosk.chooseTag(0, 0) &&  // Cooked: Medium
               kiosk.chooseTag(1, 1) &&  // Extras: Bacon
               kiosk.chooseTag(2, 1);    // Sauce: Mayonnaise
    }
    void shortenDojoPolls() { static_cast<DojoTerminalClient&>(GVariables::dojoPaymentService()).pollInterval = std::chrono::milliseconds(20); }

    // What the peers had seen when the current customer came, so that what follows is theirs.
    struct Seen {
        qsizetype documents = 0;
        qsizetype closedOrders = 0;
        qsizetype printJobs = 0;
        qsizetype logEvents = 0;
        qsizetype ccvRequests = 0;
        qsizetype dojoSales = 0;
        qsizetype gatewayMessages = 0;
    };
    Seen seen;
    // The kiosk ready for the next customer, whatever the last one left: the attract screen alone
    // and taking taps; then nextCustomer(). False (kiosk.why()) when it does not get there.
    bool atTheAttractScreen() {
        if (KioskRig::stack() != QStringList{QStringLiteral("HomeAdsView")}) waitForTask(NewCustomer::prepare(false));
        if (!kiosk.waitUntil([] { return KioskRig::stack() == QStringList{QStringLiteral("HomeAdsView")} && KioskRig::topSettled(); },
                             QStringLiteral("the attract screen alone")))
            return false;
        nextCustomer();
        return true;
    }
    // The demo restaurant's kiosk kept in `world`, set up at the first call, ready for the next
    // customer; a step that does not come about fails the test function.
    static E2eWorld& demoForNextCustomer(std::unique_ptr<E2eWorld>& world) {
        if (!world) {
            world = std::make_unique<E2eWorld>(Terminals::Demo);
            if (!world->start() || !world->kiosk.firstSetup()) QTest::qFail(world->kiosk.why(), __FILE__, __LINE__);
        }
        if (!QTest::currentTestFailed() && !world->atTheAttractScreen()) QTest::qFail(world->kiosk.why(), __FILE__, __LINE__);
        return *world;
    }
    // A new customer at the attract screen: everything from here is theirs.
    void nextCustomer() {
        seen = {peers.messageServer.documents.size(), allClosedOrders().size(), peers.printer.jobs().size(),
                peers.logCollector.events.size(), ccv.requests().size(), dojo.sales.size(), gateway.messages().size()};
        opened.clear();
    }

    // The tickets with orders the point of sale closed for this customer (the connection test's
    // empty ticket left out).
    QList<MessageServerDouble::Ticket> closedOrders() const { return allClosedOrders().mid(seen.closedOrders); }
    // The root fields of the GraphQL documents the message server received for this customer.
    QStringList documentFields() const {
        QStringList fields;
        for (qsizetype i = seen.documents; i < peers.messageServer.documents.size(); ++i)
            fields << GraphqlDocumentReader::read(peers.messageServer.documents.at(i)).field;
        return fields;
    }
    QList<QByteArray> printJobs() const { return peers.printer.jobs().mid(seen.printJobs); }
    QList<CcvTerminalSimulator::Request> ccvRequests() const { return ccv.requests().mid(seen.ccvRequests); }
    QList<DojoTerminalServiceDouble::Sale> dojoSales() const { return dojo.sales.mid(seen.dojoSales); }
    QList<QByteArray> gatewayMessages() const { return gateway.messages().mid(seen.gatewayMessages); }
    // The log collector's events for this customer, as JSON; those of one stage.
    QList<MessageServerDouble::Json> loggedEvents(const QString& stage = {}) const {
        QList<MessageServerDouble::Json> events;
        for (qsizetype i = seen.logEvents; i < peers.logCollector.events.size(); ++i) {
            MessageServerDouble::Json event = MessageServerDouble::Json::parse(peers.logCollector.events.at(i).toStdString());
            if (stage.isEmpty() || event.value("Stage", std::string()) == stage.toStdString()) events << std::move(event);
        }
        return events;
    }

private:
    QList<MessageServerDouble::Ticket> allClosedOrders() const {
        QList<MessageServerDouble::Ticket> tickets;
        for (const MessageServerDouble::Terminal& terminal : peers.messageServer.terminals)
            for (const MessageServerDouble::Ticket& ticket : terminal.closedTickets)
                if (!ticket.orders.isEmpty()) tickets << ticket;
        return tickets;
    }
    static void shortenMenuWaits(QQuickItem* item) {
        for (MenuLayoutModel* menu : item->findChildren<MenuLayoutModel*>(Qt::FindDirectChildrenOnly)) menu->viewModel().confirmationMs = 50;
        const QList<QQuickItem*> children = item->childItems();
        for (QQuickItem* child : children) shortenMenuWaits(child);
    }
    void offer(const QString& label, PaymentTypeEnum kind, const CloudDouble::Json& customData) {
        CloudDouble::Json& types = peers.cloud.paymentTypes;
        const qint64 velmoId = qint64(types.size()) + 1;
        CloudDouble::Json type = types.front();
        type["name"] = label.toStdString();
        type["displayName"] = label.toStdString();
        type["typeId"] = PaymentTypeEnums::typeIdOf(kind);
        type["velmoId"] = std::to_string(velmoId);
        type["paymentType"] = velmoId;
        type["customData"] = customData;
        types.push_back(type);
    }
};
