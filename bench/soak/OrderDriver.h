#pragma once

#include "OrderEnd.h"
#include "SoakOrder.h"

class SoakFaults;
class SoakWorld;

// Takes one customer through the real kiosk as a finger would, from the attract screen to the
// next customer: the order type and payment type, the products (the detail dialog for one
// when the order says so), the basket, Pay, and whatever the kiosk shows at the end. Then it
// reads from the peers how the order ended. The kiosk is back on its attract screen, with an
// empty basket, when it returns.
class OrderDriver {
public:
    explicit OrderDriver(SoakWorld& world) : m_world(world) {}

    OrderEnd run(const SoakOrder& order, SoakFaults& faults);

    // Longest wait for one sale, from Pay to its end.
    int saleTimeoutMs = 60000;

private:
    bool fillTheBasket(const SoakOrder& order);
    bool payAndWaitForTheEnd();
    // The sales the terminal of the order's payment approved.
    void countCharges(const SoakOrder& order, int approvedBridgeSales, OrderEnd& end) const;
    // Reads the tickets, receipts and records the peers have for the order, once they have
    // come, and how the order ended.
    void settleTheEnd(OrderEnd& end) const;
    bool backToTheAttractScreen();

    SoakWorld& m_world;
};
