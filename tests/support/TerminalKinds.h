#pragma once

#include "CcvTerminalSimulator.h"
#include "DojoTerminalServiceDouble.h"
#include "IngenicoBridgeDouble.h"
#include "RecordingProcessLauncher.h"
#include "RefusingPort.h"
#include "TimGatewayDouble.h"
#include "core/CardTerminal.h"
#include "core/GVariables.h"
#include "models/PaymentTypes.h"
#include "payment/ccv/CcvDeviceChannel.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "state/SettingProvider.h"
#include "util/WaitForTask.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>

// The loopback peers the kiosk's card terminal clients talk to, one of each kind, and a port
// where a terminal that is gone would be: refused, and never answered by anyone else.
struct TerminalPeers {
    CcvTerminalSimulator ccv;
    DojoTerminalServiceDouble dojo;
    IngenicoBridgeDouble bridge;
    TimGatewayDouble gateway;
    RecordingProcessLauncher* launcher = nullptr;  // the Worldline client's, while it lives
    RefusingPort gone;
};

// One card terminal kind as the tests run a sale through it: its payment type and the
// kiosk's client of that kind against its loopback peer. A new kind in the tests is one row.
struct TerminalKind {
    const char* row;           // the name of its test rows
    PaymentTypeEnum payment;
    const char* typeName;      // the payment type's name, as the back office gives it
    // Chooses the kind's payment type, installs a client of the kind in the registry against
    // its peer (or against the refusing port when not reachable), every bound short so a fault
    // ends in moments, and gives it back. Again after a restart: the peer keeps listening
    // where it did.
    CardTerminal* (*use)(TerminalPeers& peers, bool reachable);

    // The kind's payment type as the kiosk holds it once chosen.
    PaymentTypes paymentType() const {
        PaymentTypes type;
        type.name = QString::fromLatin1(typeName);
        type.displayName = QStringLiteral("Card");
        type.paymentKind = payment;
        return type;
    }
    void choose() const { GVariables::settingProvider().setPaymentType(paymentType()); }
    // With the settings its client reads from the payment type.
    void choose(const Json& customData) const {
        PaymentTypes type = paymentType();
        type.customData = customData;
        GVariables::settingProvider().setPaymentType(type);
    }
};

namespace TerminalKinds {

const QList<TerminalKind>& all();

inline const TerminalKind& of(PaymentTypeEnum payment) {
    const QList<TerminalKind>& kinds = all();
    const auto found = std::find_if(kinds.cbegin(), kinds.cend(), [payment](const TerminalKind& k) { return k.payment == payment; });
    Q_ASSERT(found != kinds.cend());
    return *found;
}

inline CardTerminal* useCcv(TerminalPeers& peers, bool reachable) {
    if (!peers.ccv.port()) peers.ccv.listen();
    auto client = std::make_unique<CcvTerminalClient>();
    client->connectTimeout = std::chrono::milliseconds(TestWait::boundMs);  // a gone terminal refuses at once
    client->reprintWait = std::chrono::milliseconds(20);
    client->saleTimeout = std::chrono::milliseconds(30'000);
    client->outcomeQueries = 2;
    // The terminal answers every outcome query here unless a case silences it, and then sets
    // the interval it lets run out.
    client->outcomeQueryInterval = std::chrono::milliseconds(TestWait::boundMs);
    client->deviceChannel().setListenAddress(QHostAddress(QHostAddress::LocalHost));
    client->deviceChannel().setPort(0);
    waitForTask(client->deviceChannel().createServer());
    peers.ccv.setKioskDevicePort(client->deviceChannel().serverPort());
    peers.ccv.setDisplaySequenceBeforeCardAnswer(true);
    CardTerminal* terminal = client.get();
    GVariables::install<CCVPaymentService>(std::move(client));
    Json data = Json::object();
    data["TerminalIP"] = "127.0.0.1";
    data["TerminalPORT"] = QString::number(reachable ? peers.ccv.port() : peers.gone.port()).toStdString();
    of(PaymentTypeEnum::ccv).choose(data);
    return terminal;
}
inline CardTerminal* useDojo(TerminalPeers& peers, bool reachable) {
    if (!peers.dojo.port()) peers.dojo.listen();
    if (!peers.dojo.terminals.contains(QStringLiteral("T-1"))) peers.dojo.addTerminal({.tid = QStringLiteral("T-1")});
    const QString address = reachable ? peers.dojo.address() : QStringLiteral("http://127.0.0.1:%1").arg(peers.gone.port());
    of(PaymentTypeEnum::dojo).choose(Json{{"Address", address.toStdString()}, {"Token", peers.dojo.accessKey.toStdString()}, {"TerminalID", "T-1"}});
    auto client = std::make_unique<DojoTerminalClient>(GVariables::settingProvider().paymentType());
    client->pollInterval = std::chrono::milliseconds(10);
    // A case whose service stalls sets the bounds it lets run out; here they only end a hang.
    client->requestTimeOut = std::chrono::milliseconds(TestWait::boundMs);
    client->outcomeTimeout = std::chrono::milliseconds(TestWait::boundMs);
    CardTerminal* terminal = client.get();
    GVariables::install<DojoPaymentService>(std::move(client));
    return terminal;
}
inline CardTerminal* useIngenico(TerminalPeers& peers, bool reachable) {
    peers.bridge.listen();
    auto client = std::make_unique<IngenicoBridgeClient>();
    client->port = reachable ? peers.bridge.port() : peers.gone.port();
    // A gone bridge refuses at once: the bound only ends a hang.
    client->connectTimeout = std::chrono::milliseconds(TestWait::boundMs);
    client->answerTimeout = std::chrono::milliseconds(30'000);
    client->cancelGrace = std::chrono::milliseconds(300);
    CardTerminal* terminal = client.get();
    GVariables::install<IngenicoPaymentService>(std::move(client));
    of(PaymentTypeEnum::ingenico).choose(Json::object());
    return terminal;
}
inline CardTerminal* useWorldline(TerminalPeers& peers, bool reachable) {
    peers.gateway.listen();
    auto recording = std::make_unique<RecordingProcessLauncher>();
    peers.launcher = recording.get();
    auto client = std::make_unique<WorldLineTimGatewayClient>(std::move(recording));
    client->port = reachable ? peers.gateway.port() : peers.gone.port();
    // The gateway just started is tried again until this bound: for a gone one it runs out,
    // for one that listens it only ends a hang.
    client->connectTimeout = std::chrono::milliseconds(reachable ? TestWait::boundMs : 3000);
    client->startRetryInterval = std::chrono::milliseconds(20);
    client->saleTimeout = std::chrono::milliseconds(30'000);
    client->cancelTimeout = std::chrono::milliseconds(300);
    client->replyGap = std::chrono::milliseconds(100);
    CardTerminal* terminal = client.get();
    GVariables::install<WorldLineTimPaymentService>(std::move(client));
    of(PaymentTypeEnum::worldlineTim).choose(Json::object());
    return terminal;
}

inline const QList<TerminalKind>& all() {
    static const QList<TerminalKind> kinds{
        {"ccv", PaymentTypeEnum::ccv, "CCV", &useCcv},
        {"dojo", PaymentTypeEnum::dojo, "Dojo", &useDojo},
        {"ingenico", PaymentTypeEnum::ingenico, "Ingenico", &useIngenico},
        {"worldline", PaymentTypeEnum::worldlineTim, "Worldline", &useWorldline},
    };
    return kinds;
}

}  // namespace TerminalKinds
