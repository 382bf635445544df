#pragma once

#include "CcvTerminalSimulator.h"
#include "DojoTerminalServiceDouble.h"
#include "IngenicoBridgeDouble.h"
#include "LogCollectorDouble.h"
#include "MessageServerDouble.h"
#include "TcpPrinterDouble.h"
#include "TimGatewayDouble.h"

#include <QObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <functional>

// The peers of the crash soak's kiosk, in the soak's own process so that they outlive every
// kill: the point of sale, the log collector, the receipt printer, and the four card terminals,
// which a customer at each one pays (or, now and then, fails to) a moment after the kiosk asks,
// whether the kiosk is still there or not, as a card tapped at a terminal is charged whatever
// happened to the kiosk meanwhile.
//
// The soak kills the kiosk at moments the peers see: a terminal asked, a card charged before its
// answer went out, just after the answer, a document of the ticket step. A terminal's sale
// whose kiosk went is settled by its customer at once (charged or not), or left to the kiosk
// that comes back (CCV's repeat-last-message and Dojo's transaction tell it; a Dojo sale nobody
// follows times out).
class CrashPeers : public QObject {
    Q_OBJECT
public:
    explicit CrashPeers(quint32 seed);

    MessageServerDouble pos;
    LogCollectorDouble collector;
    TcpPrinterDouble printer;
    CcvTerminalSimulator ccv;
    DojoTerminalServiceDouble dojo;
    IngenicoBridgeDouble bridge;
    TimGatewayDouble gateway;

    bool listen();
    // Off for the last start, which only settles and sends what waits.
    bool killsAllowed = true;

    // Where the kiosk is killed in the sale being sold now; chosen for each sale.
    enum class Moment { None, Asked, Charged, Answered, TicketStep, Starting };
    // The kiosk in its process: alive, and killed by calling `kill`.
    void kioskStarted(std::function<void()> kill);
    void saleBegun(int sale);
    void kioskGone();

    // The charges of the terminals without a record of their own (the bridge and the gateway
    // answer on a connection only): sale numbers.
    QSet<int> bridgeCharges;
    QSet<int> gatewayCharges;
    int kills = 0;
    QMap<Moment, int> killsAt;
    static QString nameOf(Moment moment);

private:
    // A sale at a terminal, from its request to its end.
    struct Pending {
        int sale = 0;
        QString kind;
        QString requestId;  // CCV, Dojo
        int connection = -1;  // bridge, gateway
        bool charge = true;
        QTimer* timer = nullptr;
    };
    void watchTerminals();
    void terminalAsked(Pending pending);
    void customerPays(Pending& pending);
    void settleForGoneKiosk(Pending& pending);
    void answer(const Pending& pending, bool charge);
    void killNow(Moment moment);
    void killSoon(Moment moment, int withinMs);
    void onDocument(const HttpRequest& request);
    int saleOfAmount(double amount) const;

    QRandomGenerator m_random;
    std::function<void()> m_kill;
    bool m_alive = false;
    int m_sale = 0;
    Moment m_moment = Moment::None;
    int m_documentToKillAt = 0;
    int m_documentsSeen = 0;
    QList<Pending> m_pending;
    int m_ccvSeen = 0;
    int m_dojoSeen = 0;
    int m_bridgeSeen = 0;
    int m_gatewaySeen = 0;
    QTimer m_watch;
};
