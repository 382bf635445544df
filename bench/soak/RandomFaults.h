#pragma once

#include "SoakFault.h"
#include "SoakFaults.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

// The "random" fault mode: every order meets one fault, or none, drawn from a seeded generator
// among those that fit its payment (a cash order meets no terminal). The doubles are set up for
// the fault, the kiosk's bounds for a silent or late peer shortened as a test would shorten
// them, and everything is put back once the order has been tallied. A collector that was down
// is brought back and the kiosk's log outbox sent until it is empty, so that the record of a
// charge is counted once it has reached the collector.
class RandomFaults : public SoakFaults {
public:
    explicit RandomFaults(quint32 seed);

    QString name() const override;
    QString lastFault() const override { return nameOf(m_fault); }
    QString lastFaultDetail() const override { return m_detail; }
    void beforeOrder(SoakWorld& w, const SoakOrder& order) override;
    void beforePay(SoakWorld& w, const SoakOrder& order) override;
    void afterOrder(SoakWorld& w, const SoakOrder& order, OrderEnd& end) override;

    // Longest wait for the log outbox to empty once the collector is back.
    int outboxDrainMs = 20000;

private:
    void terminalFault(SoakWorld& w, const SoakOrder& order);
    void posFault(SoakWorld& w, const SoakOrder& order);
    // Runs `step` every few milliseconds while the order runs, until it returns true.
    void watch(std::function<bool()> step);
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Sets a value of the kiosk's for this order; afterOrder puts the old one back.
    template <typename T>
    void change(T& value, T now) {
        m_restore.push_back([&value, old = value] { value = old; });
        value = now;
    }

    quint32 m_seed;
    std::mt19937 m_random;
    SoakFault m_fault = SoakFault::None;
    QString m_detail;  // which step or peer the fault hits, for the warnings
    std::vector<std::function<void()>> m_restore;
    int m_faultBridgePayments = 0;
    QTimer m_watch;
    std::function<bool()> m_step;
    QElapsedTimer m_since;
};
