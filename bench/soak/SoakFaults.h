#pragma once

#include <QString>
#include <memory>

struct OrderEnd;
struct SoakOrder;
class SoakWorld;

// What a fault mode does around each order of the soak: it may set the doubles up before the
// order (a terminal that drops, a point of sale that refuses, a printer or collector that is
// down), act just before Pay, and put things back once the order has been tallied, correcting
// the tally where only it knows (a charge its terminal made that the doubles do not show).
// The plain soak injects none.
class SoakFaults {
public:
    virtual ~SoakFaults() = default;
    virtual QString name() const { return QStringLiteral("none"); }
    // The fault the last order met, by its name: the table of the run is by fault.
    virtual QString lastFault() const { return QStringLiteral("none"); }
    // Which step or peer it hit, where that says more (empty otherwise).
    virtual QString lastFaultDetail() const { return {}; }
    virtual void beforeOrder(SoakWorld&, const SoakOrder&) {}
    virtual void beforePay(SoakWorld&, const SoakOrder&) {}
    virtual void afterOrder(SoakWorld&, const SoakOrder&, OrderEnd&) {}
};

// The fault mode of that name (KIOSK_BENCH_SOAK_FAULTS): "none" or empty gives the plain soak,
// "random" a fault at random for every order (seeded by KIOSK_BENCH_SOAK_SEED); an unknown name
// gives nothing.
std::unique_ptr<SoakFaults> faultsNamed(const QString& name);
