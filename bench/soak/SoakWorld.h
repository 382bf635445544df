#pragma once

#include "E2eWorld.h"
#include "IngenicoBridgeDouble.h"

// The end-to-end world (the demo restaurant's peers, a CCV terminal, the Dojo service and the
// Worldline gateway, and the real kiosk in this process) for a long run: between orders the
// doubles drop what they recorded, so that what grows over the run is the kiosk's own.
class SoakWorld : public E2eWorld {
public:
    SoakWorld();

    // Between two orders, once the current one has been tallied.
    void forgetHistory();
    // The Dojo service shows a sale's end only to a poll: a sale the kiosk cancelled and no
    // longer polls would keep the terminal busy for every later customer. By the next
    // customer the terminal has ended it.
    void endDojoSales();

    // A card bridge a fault mode can point the kiosk at for one order, told to drop or keep
    // silent where the demo's terminal always answers.
    IngenicoBridgeDouble faultBridge;
    // A loopback port nothing listens on: where a peer that is down would be.
    quint16 downPort() const { return m_downPort; }
    // Set while a fault keeps the printer or the log collector from their part: the tally then
    // waits for no receipt, and for no record until the collector is back.
    bool printerDown = false;
    bool collectorDown = false;

private:
    quint16 m_downPort = 0;
};
