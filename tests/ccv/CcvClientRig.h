#pragma once

#include "CcvTerminalSimulator.h"
#include "TestWorld.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "models/PaymentTypes.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "util/WaitForTask.h"

#include <QTest>

// The registry's CCV client talking to the terminal simulator on 127.0.0.1: the selected
// payment type names the simulator, the device channel listens on a free loopback port that
// the simulator knows, time-outs and waits are short, and the world's log is recorded.
struct CcvClientRig {
    RecordingLogService* log = nullptr;
    CcvTerminalClient* client = nullptr;
    CcvTerminalSimulator sim;
    QList<int> statuses;   // every new payment status, repeats of the same one folded
    QStringList opened;    // the file name of every route opened, in order
    bool ready = false;    // the simulator and the device channel listen
    QObject context;       // ends the recording connections first

    explicit CcvClientRig(TestWorld& world, bool listen = true) {
        log = &world.withLog().log();
        client = &world.install<CCVPaymentService>(std::make_unique<CcvTerminalClient>());
        client->mainScreenRoute = [] { return KioskScreens::mainScreen(); };
        client->connectTimeout = std::chrono::milliseconds(2000);
        client->reprintWait = std::chrono::milliseconds(20);
        client->outcomeQueryInterval = std::chrono::milliseconds(300);
        client->deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
        client->deviceChannel().setPort(0);
        ready = !listen;
        if (listen && sim.listen() && waitForTask(client->deviceChannel().createServer())) {
            sim.setKioskDevicePort(client->deviceChannel().serverPort());
            selectTerminal(QStringLiteral("127.0.0.1"), QString::number(sim.port()));
            ready = true;
        }
        PaymentProvider& payment = GVariables::paymentProvider();
        QObject::connect(&payment, &PaymentProvider::changed, &context, [this, &payment] {
            if (statuses.isEmpty() || statuses.last() != payment.status()) statuses.append(payment.status());
        });
        NavigationService& nav = GVariables::navigator();
        QObject::connect(&nav, &NavigationService::depthChanged, &context, [this, &nav, depth = 0]() mutable {
            if (nav.depth() > depth && nav.top()) opened.append(nav.top()->source().fileName());
            depth = nav.depth();
        });
    }

    // The selected payment type: a CCV one with this custom data.
    static void selectCustomData(const Json& customData) {
        PaymentTypes type;
        type.name = QStringLiteral("CCV");
        type.paymentKind = PaymentTypeEnum::ccv;
        type.customData = customData;
        GVariables::settingProvider().setPaymentType(type);
    }
    static void selectTerminal(const QString& ip, const QString& port) {
        Json data = Json::object();
        data["TerminalIP"] = ip.toStdString();
        data["TerminalPORT"] = port.toStdString();
        selectCustomData(data);
    }

    int logged(const QString& stage) const { return int(log->eventsWithStage(stage).size()); }
    const TransactionStatus& status() const { return GVariables::paymentProvider().transactionStatus(); }
    QString message() const { return status().message.value_or(QStringLiteral("<none>")); }
    // The open routes' file names, bottom first.
    static QStringList stack() {
        QStringList names;
        for (RouteHandle* route : GVariables::navigator().routes()->routes()) names.append(route->source().fileName());
        return names;
    }
    // Every connection on both sides closed.
    bool settled() const { return client->openRequestConnections() == 0 && sim.openRequestConnections() == 0; }
};
