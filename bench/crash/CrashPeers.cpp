/*
 * Plays the customers at the four terminals and picks the moment at which the kiosk dies. A 2 ms
 * timer polls the terminal doubles for new sales; each becomes a pending entry whose own timer
 * lets the customer pay, and the answer follows a little later. Beside this, a sale may draw one
 * moment for a kill, and the same handlers, with a count of GraphQL documents, notice when it has
 * come. A kill then settles what is pending without the kiosk. kioskStarted() has to come before
 * the first saleBegun() of a process, since it resets the sale.
 */
#include "crash/CrashPeers.h"

#include "GraphqlDocumentReader.h"
#include "crash/CrashRig.h"

#include <cmath>

namespace {

const QString cardPayment = QStringLiteral("CardPayment");

// Reads the field a GraphQL document asks for; a body that does not parse gives an empty name,
// which onDocument does not count.
QString fieldOfDocument(const HttpRequest& request) {
    try {
        const auto body = nlohmann::ordered_json::parse(request.body.constData());
        return GraphqlDocumentReader::read(QString::fromStdString(body["query"].get<std::string>())).field;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

CrashPeers::CrashPeers(quint32 seed) : m_random(seed) {
    connect(&pos, &LoopbackHttpServer::requestReceived, this, &CrashPeers::onDocument);
    m_watch.setInterval(2);
    connect(&m_watch, &QTimer::timeout, this, &CrashPeers::watchTerminals);
}

bool CrashPeers::listen() {
    if (!pos.listen() || !collector.listen() || !printer.listen() || !ccv.listen() || !dojo.listen() || !bridge.listen() || !gateway.listen())
        return false;
    // Has to match the access token that recordsOf in CrashRig.cpp stores for the kiosk.
    pos.issuedTokens.append(QStringLiteral("tok"));
    // The terminals wait for their customer.
    ccv.setBehaviour(cardPayment, CcvTerminalSimulator::Behaviour::Silent);
    // A payment the terminal never ran, asked again: it was not carried out.
    ccv.setOriginalResult(QStringLiteral("Aborted"));
    dojo.addTerminal({.tid = QStringLiteral("T-1")});
    dojo.saleScript = {DojoTerminalServiceDouble::Step{{QStringLiteral("PRESENT_CARD")}, {}, {}, {}}};
    bridge.reaction = IngenicoBridgeDouble::Reaction::Silence;
    gateway.saleReaction = TimGatewayDouble::Reaction::Silence;
    m_watch.start();
    return true;
}

QString CrashPeers::nameOf(Moment moment) {
    switch (moment) {
    case Moment::None: return QStringLiteral("none");
    case Moment::Asked: return QStringLiteral("terminal asked");
    case Moment::Charged: return QStringLiteral("charged, before its answer");
    case Moment::Answered: return QStringLiteral("just after the answer");
    case Moment::TicketStep: return QStringLiteral("ticket step");
    case Moment::Starting: return QStringLiteral("settling at the start");
    }
    return {};
}

// Sale 0 means that no sale has begun in this process. In 8 of 100 starts the kiosk is to die
// while settling, at one of its first six documents; a start that sends fewer than the number
// drawn goes on to its sales.
void CrashPeers::kioskStarted(std::function<void()> kill) {
    m_kill = std::move(kill);
    m_alive = true;
    m_sale = 0;
    m_documentsSeen = 0;
    m_moment = Moment::None;
    if (killsAllowed && m_random.bounded(100) < 8) {
        m_moment = Moment::Starting;
        m_documentToKillAt = 1 + int(m_random.bounded(6));
    }
}

// The draw out of 100 splits into 34 for no kill, 12 for Asked, 14 for Charged, 12 for Answered
// and the other 28 for TicketStep. A draw of 50, say, is not below 46 but below 60, and gives
// Charged.
void CrashPeers::saleBegun(int sale) {
    m_sale = sale;
    m_documentsSeen = 0;
    m_moment = Moment::None;
    if (!killsAllowed) return;
    const int draw = int(m_random.bounded(100));
    if (draw < 34) return;
    if (draw < 46) m_moment = Moment::Asked;
    else if (draw < 60) m_moment = Moment::Charged;
    else if (draw < 72) m_moment = Moment::Answered;
    else {
        m_moment = Moment::TicketStep;
        // Documents are counted from the start of the sale; one that sends fewer than the number
        // drawn is not killed.
        m_documentToKillAt = 1 + int(m_random.bounded(16));
    }
}

// m_alive goes false first, so that a customer who pays in the loop below does not set off another
// kill. Called again with nothing pending, it changes nothing.
void CrashPeers::kioskGone() {
    m_alive = false;
    m_kill = {};
    // The customers at the terminals go on without the kiosk.
    for (Pending& pending : m_pending) settleForGoneKiosk(pending);
    m_pending.clear();
}

// The amount carries the sale's number, one cent per sale above cents(0): were cents(0) 500, a
// payment of 5.07 would be 507 - 500, sale 7. It is rounded because 5.07 * 100.0 need not come out
// as exactly 507 in floating point.
int CrashPeers::saleOfAmount(double amount) const { return int(std::llround(amount * 100.0)) - int(CrashRig::cents(0)); }

// Each terminal has a count of the entries already handled, so a request is taken up once however
// often the timer fires. A break leaves the count where it is, and the connections behind that one
// wait with it; a continue passes the entry for good.
void CrashPeers::watchTerminals() {
    const QList<CcvTerminalSimulator::Request>& requests = ccv.requests();
    for (; m_ccvSeen < requests.size(); ++m_ccvSeen) {
        const CcvTerminalSimulator::Request& request = requests.at(m_ccvSeen);
        if (request.requestType != cardPayment) continue;
        terminalAsked({saleOfAmount(request.amount.toDouble()), QStringLiteral("ccv"), request.requestId});
    }
    for (; m_dojoSeen < dojo.sales.size(); ++m_dojoSeen) {
        const DojoTerminalServiceDouble::Sale& sale = dojo.sales.at(m_dojoSeen);
        terminalAsked({saleOfAmount(double(sale.amount) / 100.0), QStringLiteral("dojo"), sale.requestId});
    }
    const QList<IngenicoBridgeDouble::Connection>& bridged = bridge.connections();
    for (; m_bridgeSeen < bridged.size(); ++m_bridgeSeen) {
        const IngenicoBridgeDouble::Connection& connection = bridged.at(m_bridgeSeen);
        const auto payment = std::find_if(connection.frames.begin(), connection.frames.end(), [](const auto& f) { return f.kind == '?'; });
        if (payment == connection.frames.end()) {
            // Not yet whole: looked at again next time.
            if (!connection.socket.isNull()) break;
            continue;
        }
        const Json& body = payment->body;
        const double amount = body.is_array() && !body.empty() && body[0].is_object() ? body[0].value("payment_amount", 0.0) : 0.0;
        Pending asked{saleOfAmount(amount), QStringLiteral("ingenico"), {}};
        asked.connection = m_bridgeSeen;
        terminalAsked(asked);
    }
    const QList<TimGatewayDouble::Connection>& gated = gateway.connections();
    for (; m_gatewaySeen < gated.size(); ++m_gatewaySeen) {
        const TimGatewayDouble::Connection& connection = gated.at(m_gatewaySeen);
        const auto sale = std::find_if(connection.messages.begin(), connection.messages.end(), [](const QByteArray& m) { return m.startsWith("sale;"); });
        if (sale == connection.messages.end()) {
            if (!connection.socket.isNull() && connection.messages.isEmpty()) break;
            continue;  // a cancel's own connection
        }
        // The gateway's amount is in tenths of a cent.
        Pending asked{int(std::llround(sale->mid(5).toDouble() * 10.0)) - int(CrashRig::cents(0)), QStringLiteral("worldline"), {}};
        asked.connection = m_gatewaySeen;
        terminalAsked(asked);
    }
}

void CrashPeers::terminalAsked(Pending pending) {
    pending.charge = m_random.bounded(100) >= 10;
    const int delay = 20 + int(m_random.bounded(180));
    if (!m_alive) {
        // Asked by a kiosk already gone (its request was on the way).
        settleForGoneKiosk(pending);
        return;
    }
    pending.timer = new QTimer(this);
    pending.timer->setSingleShot(true);
    const int sale = pending.sale;
    connect(pending.timer, &QTimer::timeout, this, [this, sale] {
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].sale != sale) continue;
            // Taken out of the list before paying: a Charged kill inside customerPays runs
            // kioskGone, which would otherwise settle this same sale a second time.
            Pending paying = m_pending.takeAt(i);
            customerPays(paying);
            return;
        }
    });
    pending.timer->start(delay);
    m_pending.append(pending);
    // The kill falls 0 to delay ms from now, so at the latest at about the time the customer pays.
    if (m_moment == Moment::Asked && sale == m_sale) killSoon(Moment::Asked, int(m_random.bounded(delay + 1)));
}

void CrashPeers::customerPays(Pending& pending) {
    if (pending.timer) {
        pending.timer->deleteLater();
        pending.timer = nullptr;
    }
    const bool killHere = m_alive && m_moment == Moment::Charged && pending.sale == m_sale;
    if (pending.kind == QLatin1String("ccv")) {
        ccv.runHeldRequest(pending.requestId, pending.charge ? QStringLiteral("Success") : QStringLiteral("Failure"));
    } else if (pending.kind == QLatin1String("dojo")) {
        for (DojoTerminalServiceDouble::Sale& sale : dojo.sales) {
            // A sale that has ended or is being cancelled is left alone, so the customer can no
            // longer pay it.
            if (sale.requestId != pending.requestId || sale.ended() || sale.cancelRequested) continue;
            const QString result = pending.charge ? QStringLiteral("SUCCESSFUL") : QStringLiteral("DECLINED");
            sale.steps = {DojoTerminalServiceDouble::Step{{result}, result, {}, {}}};
            // Ended at the terminal: a cancel now comes too late.
            sale.shown = sale.steps.constFirst();
            dojo.terminals[sale.tid].status = QStringLiteral("AVAILABLE");
        }
    } else if (pending.charge) {
        (pending.kind == QLatin1String("ingenico") ? bridgeCharges : gatewayCharges).insert(pending.sale);
    }
    if (killHere) {
        // Charged; the answer never leaves the terminal for this kiosk.
        killNow(Moment::Charged);
        return;
    }
    const int sale = pending.sale;
    // A copy, because pending may refer to an entry that is gone by the time the timer fires.
    const Pending answered = pending;
    QTimer::singleShot(int(m_random.bounded(30)), this, [this, answered] { answer(answered, answered.charge); });
    // Counted from the payment, not from the answer: 5 to 84 ms against the answer's 0 to 29, so
    // some of these kills may come before the answer.
    if (m_moment == Moment::Answered && sale == m_sale) killSoon(Moment::Answered, 5 + int(m_random.bounded(80)));
}

void CrashPeers::answer(const Pending& pending, bool charge) {
    if (pending.kind == QLatin1String("ccv")) {
        ccv.answerHeldRequest(pending.requestId, charge ? QStringLiteral("Success") : QStringLiteral("Failure"));
    } else if (pending.kind == QLatin1String("ingenico")) {
        bridge.send(charge ? QByteArrayLiteral("999*") : QByteArrayLiteral("666*declined"), pending.connection);
    } else if (pending.kind == QLatin1String("worldline")) {
        gateway.send(charge ? QByteArrayLiteral("status;success") : QByteArrayLiteral("status;declined;display;Card declined"), pending.connection);
    }
    // Dojo's answer is the next poll.
}

// Dropping the timer first keeps the customer from acting a second time later. Of those who walk
// away only Dojo's get an ending here; a CCV request stays held, and no charge is recorded for the
// bridge or the gateway.
void CrashPeers::settleForGoneKiosk(Pending& pending) {
    if (pending.timer) {
        pending.timer->stop();
        pending.timer->deleteLater();
        pending.timer = nullptr;
    }
    // Half the customers still pay at the terminal; the others walk away.
    if (m_random.bounded(2) == 0) {
        customerPays(pending);
        return;
    }
    if (pending.kind == QLatin1String("dojo")) {
        // A sale nobody follows times out at the terminal.
        const QString id = pending.requestId;
        QTimer::singleShot(3000, this, [this, id] {
            for (DojoTerminalServiceDouble::Sale& sale : dojo.sales) {
                if (sale.requestId != id || sale.ended()) continue;
                const QString result = sale.cancelRequested ? QStringLiteral("CANCELLED") : QStringLiteral("TIMED_OUT");
                sale.steps = {DojoTerminalServiceDouble::Step{{result}, result, {}, {}}};
                sale.shown = sale.steps.constFirst();
                dojo.terminals[sale.tid].status = QStringLiteral("AVAILABLE");
            }
        });
    }
}

void CrashPeers::killNow(Moment moment) {
    if (!m_alive || !m_kill) return;
    ++kills;
    ++killsAt[moment];
    // Called through a copy because kill may lead into kioskGone, which would empty m_kill while
    // the function is still running.
    const std::function<void()> kill = m_kill;
    kill();
    kioskGone();
}

// The sale number is kept until the timer fires: a kill drawn for one sale is dropped if the next
// has begun by then, or if the kiosk has died already.
void CrashPeers::killSoon(Moment moment, int withinMs) {
    const int sale = m_sale;
    QTimer::singleShot(withinMs, this, [this, moment, sale] {
        if (m_alive && m_sale == sale) killNow(moment);
    });
}

void CrashPeers::onDocument(const HttpRequest& request) {
    if (!m_alive || request.path != QLatin1String("/api/graphql")) return;
    if (m_moment != Moment::TicketStep && m_moment != Moment::Starting) return;
    if (m_moment == Moment::Starting && m_sale != 0) return;
    if (fieldOfDocument(request).isEmpty()) return;
    // Equality makes the count hit once; later documents go past the number and start no further
    // kill.
    if (++m_documentsSeen != m_documentToKillAt) return;
    const int delay = int(m_random.bounded(12));
    if (delay == 0) killNow(m_moment);
    else killSoon(m_moment, delay);
}
