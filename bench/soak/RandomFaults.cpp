/*
 * Draws one fault, or none, for an order and takes it away again, in calls that must come in this
 * order. beforeOrder draws it and takes down the printer or collector at once; beforePay arms
 * terminal and point-of-sale faults just before the sale; afterOrder resets the doubles and undoes
 * the changed kiosk values. The drawn fault and the list of old values carry over between the
 * calls, and a short timer runs the steps that must wait for a request to reach a terminal.
 */
#include "RandomFaults.h"

#include "OrderEnd.h"
#include "SoakOrder.h"
#include "SoakWorld.h"

#include "app/CollectorLogService.h"
#include "backend/ApiService.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "printing/PrinterService.h"
#include "util/WaitForTask.h"

using Json = MessageServerDouble::Json;

namespace {

const QString card = QStringLiteral("CardPayment");
const QString repeat = QStringLiteral("RepeatLastMessage");

CollectorLogService* collectorLog() { return dynamic_cast<CollectorLogService*>(&GVariables::logService()); }

Json refusal(const char* message) { return Json{{"errors", Json::array({Json{{"message", message}}})}}; }

}  // namespace

RandomFaults::RandomFaults(quint32 seed) : m_seed(seed), m_random(seed) {
    m_watch.setInterval(5);
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
        if (m_step && m_step()) m_watch.stop();
    });
}

QString RandomFaults::name() const { return QStringLiteral("random (seed %1)").arg(m_seed); }

// Holds one step at a time: a second call replaces the first. m_since starts here, but the
// late-answer steps restart it.
void RandomFaults::watch(std::function<bool()> step) {
    m_step = std::move(step);
    m_since.start();
    m_watch.start();
}

void RandomFaults::beforeOrder(SoakWorld& w, const SoakOrder& order) {
    static const SoakFault everyFault[] = {SoakFault::None,       SoakFault::TerminalDrop, SoakFault::TerminalSilent, SoakFault::LateAnswer,
                                           SoakFault::PosRefusal, SoakFault::PosSilent,    SoakFault::PrinterDown,    SoakFault::CollectorDown};
    // A cash order draws from five faults, a card order from all eight. The table's order is part
    // of what a seed means: moving an entry changes the faults the same seed gives.
    std::vector<SoakFault> fitting;
    for (SoakFault fault : everyFault)
        if (order.byCard() || (fault != SoakFault::TerminalDrop && fault != SoakFault::TerminalSilent && fault != SoakFault::LateAnswer))
            fitting.push_back(fault);
    m_fault = fitting[std::size_t(between(0, int(fitting.size()) - 1))];
    m_detail.clear();

    // The printer and the collector are down from the order's first tap.
    if (m_fault == SoakFault::PrinterDown) {
        change(GVariables::printerService().networkPort, w.downPort());
        w.printerDown = true;
    }
    if (m_fault == SoakFault::CollectorDown) {
        CollectorLogService* log = collectorLog();
        if (!log) qFatal("the kiosk's log service is not the collector's");
        // Two ways to be down: answering 503, which clearScripts ends, or a changed port, which
        // the restore list puts back.
        if (between(0, 1) == 0) {
            m_detail = QStringLiteral("refusing");
            w.peers.logCollector.script(LogCollectorDouble::path, HttpReply::text("unavailable", 503));
        } else {
            m_detail = QStringLiteral("stopped");
            change(log->collectorPort, int(w.downPort()));
        }
        w.collectorDown = true;
    }
}

void RandomFaults::beforePay(SoakWorld& w, const SoakOrder& order) {
    // The bridge's counter runs on over the orders, so afterOrder needs this starting value: from
    // 3 to 4 is one charge.
    m_faultBridgePayments = w.faultBridge.payments();
    switch (m_fault) {
    case SoakFault::TerminalDrop:
    case SoakFault::TerminalSilent:
    case SoakFault::LateAnswer: terminalFault(w, order); break;
    case SoakFault::PosRefusal:
    case SoakFault::PosSilent: posFault(w, order); break;
    case SoakFault::CollectorDown:
        // A card order's record must then wait in the outbox until the collector is back.
        if (order.byCard()) w.peers.messageServer.queueFieldAnswer(QStringLiteral("closeTerminalTicket"), refusal("Ticket is locked"));
        break;
    case SoakFault::None:
    case SoakFault::PrinterDown: break;
    }
}

void RandomFaults::terminalFault(SoakWorld& w, const SoakOrder& order) {
    using Behaviour = CcvTerminalSimulator::Behaviour;
    using Route = DojoTerminalServiceDouble::Route;
    using DojoFault = DojoTerminalServiceDouble::Fault;
    using Reaction = TimGatewayDouble::Reaction;
    // Drawn for every terminal fault though only late answers use it; drawing it elsewhere would
    // shift what a seed gives afterwards.
    const int lateMs = between(200, 1200);
    if (m_fault == SoakFault::LateAnswer) m_detail = QStringLiteral("%1 ms").arg(lateMs);
    switch (order.payment) {
    case SoakOrder::Payment::Cash: break;
    case SoakOrder::Payment::Ccv: {
        auto& client = static_cast<CcvTerminalClient&>(GVariables::ccvPaymentService());
        if (m_fault == SoakFault::TerminalDrop) {
            w.ccv.setBehaviour(card, Behaviour::AnswerLost);
        } else if (m_fault == SoakFault::TerminalSilent) {
            // Charged the moment the request is in; neither it nor the queries are answered.
            w.ccv.setBehaviour(card, Behaviour::Silent);
            w.ccv.setBehaviour(repeat, Behaviour::Silent);
            // Bounds far below OrderDriver's 60 s for a sale, so that the kiosk gives up by itself
            // before the driver calls the order stuck.
            change(client.saleTimeout, std::chrono::milliseconds(800));
            change(client.outcomeQueries, 2);
            change(client.outcomeQueryInterval, std::chrono::milliseconds(200));
            watch([&w] { return w.ccv.heldRequests(card) > 0 && w.ccv.runHeld(card, QStringLiteral("Success")); });
        } else {
            w.ccv.setBehaviour(card, Behaviour::Silent);
            // Longer than the delay by 3 s, so the answer is late but still in time: 700 ms late
            // against a 3700 ms limit.
            change(client.saleTimeout, std::chrono::milliseconds(lateMs + 3000));
            // The delay counts from the request's arrival, not from this call, which comes before
            // Pay is tapped. The flag lives in the stored lambda, so it keeps its value from tick
            // to tick.
            watch([this, &w, lateMs, seen = false]() mutable {
                if (!seen && w.ccv.heldRequests(card) > 0) {
                    seen = true;
                    m_since.start();
                }
                return seen && m_since.elapsed() >= lateMs && w.ccv.answerHeld(card, QStringLiteral("Success"));
            });
        }
        break;
    }
    case SoakOrder::Payment::Dojo: {
        auto& client = static_cast<DojoTerminalClient&>(GVariables::dojoPaymentService());
        const QList<DojoTerminalServiceDouble::Step> approvedAtOnce{{{QStringLiteral("APPROVED")}, QStringLiteral("SUCCESSFUL"), {}, {}}};
        // Sets the script to itself only to put it on the restore list, because two of the
        // branches below assign it directly.
        change(w.dojo.saleScript, w.dojo.saleScript);
        if (m_fault == SoakFault::TerminalDrop) {
            // The poll that would show the success loses its answer.
            w.dojo.saleScript = approvedAtOnce;
            w.dojo.setFault(Route::Transaction, DojoFault::Drop, 500, 1);
        } else if (m_fault == SoakFault::TerminalSilent) {
            w.dojo.saleScript = approvedAtOnce;
            w.dojo.setFault(Route::Transaction, DojoFault::Stall);
            // Stalling the cancel too leaves the kiosk no second way to learn how the sale ended.
            // Both stalls last until clearFaults.
            w.dojo.setFault(Route::Cancel, DojoFault::Stall);
            change(client.requestTimeOut, std::chrono::milliseconds(500));
            change(client.outcomeTimeout, std::chrono::milliseconds(1000));
            change(client.saleTimeout, std::chrono::milliseconds(3000));
        } else {
            // Lateness comes from stalled polls here, so lateMs is not used: three polls cut off
            // at 400 ms each cost about 1200 ms.
            const int stalls = between(1, 3);
            m_detail = QStringLiteral("%1 polls stalled").arg(stalls);
            w.dojo.setFault(Route::Transaction, DojoFault::Stall, 500, stalls);
            change(client.requestTimeOut, std::chrono::milliseconds(400));
        }
        break;
    }
    case SoakOrder::Payment::Ingenico: {
        auto& client = static_cast<IngenicoBridgeClient&>(GVariables::ingenicoPaymentService());
        if (m_fault == SoakFault::LateAnswer) {
            // The usual bridge stays in place, so its saleAnswered signal still counts the charge;
            // the fault bridge's own counter does not move.
            change(w.peers.cardTerminal.answerDelayMs, lateMs);
            break;
        }
        // The bridge takes the sale (the card is charged), then drops or keeps silent.
        change(client.port, w.faultBridge.port());
        w.faultBridge.reaction = m_fault == SoakFault::TerminalDrop ? IngenicoBridgeDouble::Reaction::Drop : IngenicoBridgeDouble::Reaction::Silence;
        change(client.answerTimeout, std::chrono::milliseconds(800));
        change(client.cancelGrace, std::chrono::milliseconds(300));
        break;
    }
    case SoakOrder::Payment::Worldline: {
        auto& client = static_cast<WorldLineTimGatewayClient&>(GVariables::worldLineTimPaymentService());
        if (m_fault == SoakFault::TerminalDrop) {
            // Asked after the drop, the gateway says the sale ran to its end.
            w.gateway.saleReaction = Reaction::Drop;
            // The usual reply is a cancelled status, which would deny a charged sale. countCharges
            // still counts it, from the received messages and saleReply.
            w.gateway.cancelReply = QByteArrayLiteral("status;success");
            change(client.cancelTimeout, std::chrono::milliseconds(1000));
        } else if (m_fault == SoakFault::TerminalSilent) {
            w.gateway.saleReaction = Reaction::Silence;
            w.gateway.cancelReaction = Reaction::Silence;
            change(client.saleTimeout, std::chrono::milliseconds(800));
            change(client.cancelTimeout, std::chrono::milliseconds(300));
        } else {
            w.gateway.saleReaction = Reaction::Silence;
            // The gateway itself stays silent; this step sends the answer once lateMs has passed
            // since the first message. A send that returns false is tried again at the next tick.
            watch([this, &w, lateMs, seen = false]() mutable {
                if (!seen && !w.gatewayMessages().isEmpty()) {
                    seen = true;
                    m_since.start();
                }
                return seen && m_since.elapsed() >= lateMs && w.gateway.send(QByteArrayLiteral("status;success"));
            });
        }
        break;
    }
    }
}

void RandomFaults::posFault(SoakWorld& w, const SoakOrder& order) {
    // A cash order draws from 3 steps when refused and 5 when silent; a card order from 4 and 6.
    QStringList steps{QStringLiteral("addOrderToTerminalTicket"), QStringLiteral("updateOrderOfTerminalTicket"), QStringLiteral("updateTerminalTicket")};
    if (order.byCard()) steps << QStringLiteral("payTerminalTicket");
    if (m_fault == SoakFault::PosSilent) steps << QStringLiteral("createTerminalTicket") << QStringLiteral("closeTerminalTicket");
    m_detail = steps.at(between(0, int(steps.size()) - 1));
    if (m_fault == SoakFault::PosRefusal) {
        w.peers.messageServer.queueFieldAnswer(m_detail, refusal("Refused by the point of sale"));
    } else {
        w.peers.messageServer.setFieldFault(m_detail, MessageServerDouble::Fault::Stall);
        change(GVariables::apiService().defaultTimeOut, std::chrono::milliseconds(1000));
    }
}

// Runs even when the basket was never filled and beforePay was skipped, so nothing here may assume
// that a fault was armed. It must come after countCharges and before the second settleTheEnd,
// which works out the outcome again from the corrected charges.
void RandomFaults::afterOrder(SoakWorld& w, const SoakOrder& order, OrderEnd& end) {
    m_watch.stop();
    m_step = {};
    // What the bridge took it charged: it answered nobody.
    if (order.payment == SoakOrder::Payment::Ingenico) end.charges += w.faultBridge.payments() - m_faultBridgePayments;

    // The doubles as the plain soak has them.
    using Behaviour = CcvTerminalSimulator::Behaviour;
    w.ccv.setBehaviour(card, Behaviour::Answer);
    w.ccv.setBehaviour(repeat, Behaviour::Answer);
    // Held requests of a silent terminal go; the kiosk ended their sale long ago.
    while (w.ccv.answerHeld(card, QStringLiteral("Aborted")) || w.ccv.answerHeld(repeat)) {
    }
    w.dojo.clearFaults();
    w.endDojoSales();
    w.gateway.saleReaction = TimGatewayDouble::Reaction::Reply;
    w.gateway.cancelReaction = TimGatewayDouble::Reaction::Reply;
    w.gateway.cancelReply = QByteArrayLiteral("status;cancelled");
    w.faultBridge.reaction = IngenicoBridgeDouble::Reaction::Answer;
    // Also drops a queued refusal that the order never reached, which would otherwise hit the next
    // order.
    w.peers.messageServer.clearFieldScripts();
    w.peers.logCollector.clearScripts();
    // Newest first, so a value changed twice ends at its first old value. This must come before
    // the drain below, which needs the collector's real port.
    for (auto restore = m_restore.rbegin(); restore != m_restore.rend(); ++restore) (*restore)();
    m_restore.clear();
    w.printerDown = false;

    if (w.collectorDown) {
        // The collector is back: what waits in the outbox must reach it.
        w.collectorDown = false;
        // Not null here: beforeOrder sets collectorDown only after it has checked the service.
        CollectorLogService* log = collectorLog();
        QElapsedTimer clock;
        clock.start();
        while (log->waiting() > 0 && clock.elapsed() < outboxDrainMs) {
            waitForTask(log->sendWaiting());
            if (log->waiting() > 0) KioskRig::wait(50);
        }
        if (log->waiting() > 0 && end.stuck.isEmpty())
            end.stuck = QStringLiteral("%1 events still in the log outbox %2 ms after the collector came back").arg(log->waiting()).arg(outboxDrainMs);
    }
}
