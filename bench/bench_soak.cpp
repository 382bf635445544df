// A long day at the kiosk: 1,000 whole orders, one customer after another, through the real
// kiosk (its window, services, database and keyring) against the demo restaurant's doubles in
// this process: cash and every card terminal in turn, every third order with a product through
// the detail dialog. Every 100 orders it prints the resident memory; at the end the orders by
// how they ended (closed ticket, paid-order path, nothing charged, lost), the receipts, and the
// terminals' charges against the closed card tickets and recorded paid orders.
// Resident memory swings by tens of MB within an order, so its growth is not read from two
// readings: it is sampled every second, and after the first 100 orders (the warm-up) a straight
// line is fitted through the samples by least squares, against the orders done; the slope is
// the growth, printed with its standard error and the samples' spread around the line.
// Goal: at most 2 MB of resident memory growth per 1,000 orders by that fit, 0 lost.
// The doubles drop what they recorded after each order, so the growth is the kiosk's.
// Run: scripts/bench; KIOSK_BENCH_SOAK_ORDERS sets the number of orders, KIOSK_BENCH_SOAK_FAULTS
// the fault mode (soak/SoakFaults.h), KIOSK_BENCH_SOAK_SEED the random mode's seed; with faults
// the table by fault follows. KIOSK_BENCH_SOAK_TRACE prints a line for every order.
#include "soak/OrderDriver.h"
#include "soak/SoakFaults.h"
#include "soak/SoakWorld.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <malloc.h>
#include <unistd.h>

namespace {

// Resident memory of the process in KiB (Linux), 0 where it cannot be read.
qint64 residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The soak's customers in turn: every payment kind, eat here and take away, the detail dialog
// for every third.
SoakOrder orderNumber(int number) {
    static const SoakOrder::Payment payments[] = {SoakOrder::Payment::Cash, SoakOrder::Payment::Ingenico, SoakOrder::Payment::Ccv,
                                                  SoakOrder::Payment::Dojo, SoakOrder::Payment::Worldline};
    SoakOrder order;
    order.number = number;
    order.payment = payments[(number - 1) % 5];
    order.takeAway = number % 2 == 0;
    order.throughDetail = number % 3 == 1;
    return order;
}

constexpr int kWarmUpOrders = 100;
constexpr int kSampleMs = 1000;

// Resident memory (KiB) at one moment, with the orders done by then.
struct MemorySample {
    double orders = 0;
    double residentKiB = 0;
};

// The straight line through the samples by least squares: resident memory against orders done.
struct GrowthFit {
    std::size_t samples = 0;
    double mbPerThousand = 0;       // the slope
    double standardErrorMb = 0;     // of the slope, per 1,000 orders
    double residualMb = 0;          // the samples' standard deviation around the line
    double lowestMb = 0, highestMb = 0;
};

std::optional<GrowthFit> fitGrowth(const std::vector<MemorySample>& samples) {
    const std::size_t n = samples.size();
    if (n < 3) return std::nullopt;
    double meanX = 0, meanY = 0;
    for (const MemorySample& s : samples) {
        meanX += s.orders;
        meanY += s.residentKiB / 1024.0;
    }
    meanX /= double(n);
    meanY /= double(n);
    double sxx = 0, sxy = 0;
    for (const MemorySample& s : samples) {
        sxx += (s.orders - meanX) * (s.orders - meanX);
        sxy += (s.orders - meanX) * (s.residentKiB / 1024.0 - meanY);
    }
    if (sxx <= 0) return std::nullopt;
    const double slope = sxy / sxx;  // MB per order
    double squares = 0;
    GrowthFit fit;
    fit.samples = n;
    fit.lowestMb = fit.highestMb = samples.front().residentKiB / 1024.0;
    for (const MemorySample& s : samples) {
        const double mb = s.residentKiB / 1024.0;
        const double residual = mb - (meanY + slope * (s.orders - meanX));
        squares += residual * residual;
        fit.lowestMb = std::min(fit.lowestMb, mb);
        fit.highestMb = std::max(fit.highestMb, mb);
    }
    fit.mbPerThousand = slope * 1000.0;
    fit.residualMb = std::sqrt(squares / double(n - 2));
    fit.standardErrorMb = fit.residualMb / std::sqrt(sxx) * 1000.0;
    return fit;
}

// Bytes of heap the process's objects hold (glibc): what grows here is objects kept; what
// grows in resident memory alone is free heap not given back.
double heapInUseMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct Tally {
    int orders = 0;
    int cardOrders = 0;
    std::map<OrderEnd::Outcome, int> outcomes;
    int closedTickets = 0;
    int closedCardTickets = 0;
    int receipts = 0;
    int paidOrderRecords = 0;
    int charges = 0;
    int stuck = 0;

    void add(const SoakOrder& order, const OrderEnd& end) {
        ++orders;
        cardOrders += order.byCard() ? 1 : 0;
        ++outcomes[end.outcome];
        closedTickets += end.closedTickets;
        closedCardTickets += order.byCard() ? end.closedTickets : 0;
        receipts += end.receipts;
        paidOrderRecords += end.paidOrderRecords;
        charges += end.charges;
        stuck += end.stuck.isEmpty() ? 0 : 1;
    }
};

// The kiosk warns of every post the log collector did not take: with the collector down on
// purpose, hundreds of lines. They are counted instead of shown.
QtMessageHandler shownMessages = nullptr;
int collectorPostsFailed = 0;
void countCollectorFailures(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("The log collector post failed"))) {
        ++collectorPostsFailed;
        return;
    }
    shownMessages(type, context, message);
}

// The orders by the fault they met: how many ended as a closed ticket, on the paid-order path
// (recorded), with nothing charged, or lost; and the terminals' charges against the closed card
// tickets and the recorded paid orders.
void printByFault(const std::map<QString, Tally>& byFault, const Tally& all) {
    qInfo("%-22s %6s %6s %8s %8s %5s %7s  %s", "fault", "orders", "closed", "recorded", "nothing", "lost", "charges",
          "charges == closed card tickets + recorded paid orders");
    const auto row = [](const QString& name, const Tally& t) {
        const int accounted = t.closedCardTickets + t.paidOrderRecords;
        const auto ended = [&t](OrderEnd::Outcome outcome) {
            const auto found = t.outcomes.find(outcome);
            return found == t.outcomes.end() ? 0 : found->second;
        };
        qInfo("%-22s %6d %6d %8d %8d %5d %7d  %s (%d + %d = %d)", qPrintable(name), t.orders, ended(OrderEnd::Outcome::ClosedTicket),
              ended(OrderEnd::Outcome::PaidOrderRecorded), ended(OrderEnd::Outcome::NothingCharged),
              ended(OrderEnd::Outcome::Lost), t.charges, t.charges == accounted ? "yes" : "NO", t.closedCardTickets,
              t.paidOrderRecords, accounted);
    };
    for (const auto& [name, t] : byFault) row(name, t);
    row(QStringLiteral("all"), all);
}

}  // namespace

class SoakBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thousandOrders() {
        const QString mode = qEnvironmentVariable("KIOSK_BENCH_SOAK_FAULTS");
        const std::unique_ptr<SoakFaults> faults = faultsNamed(mode);
        QVERIFY2(faults, qPrintable(QStringLiteral("no fault mode \"%1\"").arg(mode)));
        bool ok = false;
        int orders = qEnvironmentVariableIntValue("KIOSK_BENCH_SOAK_ORDERS", &ok);
        if (!ok || orders <= 0) orders = 1000;
        const bool trace = qEnvironmentVariableIsSet("KIOSK_BENCH_SOAK_TRACE");
        shownMessages = qInstallMessageHandler(countCollectorFailures);
        const auto showAll = qScopeGuard([] { qInstallMessageHandler(shownMessages); });
        SoakWorld w;
        QVERIFY2(w.start(), w.kiosk.why());
        QVERIFY2(w.kiosk.firstSetup(), w.kiosk.why());
        OrderDriver driver(w);
        Tally tally;
        std::map<QString, Tally> byFault;
        std::vector<std::pair<int, qint64>> memory;  // after n orders, KiB
        memory.emplace_back(0, residentKiB());
        std::vector<double> heap{heapInUseMB()};
        qInfo("soak: %d orders, faults: %s", orders, qPrintable(faults->name()));
        // Every second, the orders done (the one under way counted by the time it has taken
        // so far against the last one's) and the resident memory.
        std::vector<MemorySample> samples;
        int done = 0;
        QElapsedTimer orderClock;
        double lastOrderMs = 0;
        QTimer sampler;
        sampler.setInterval(kSampleMs);
        QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
            const double share = lastOrderMs > 0 ? std::min(1.0, double(orderClock.elapsed()) / lastOrderMs) : 0.0;
            samples.push_back({double(done) + share, double(residentKiB())});
        });
        sampler.start();
        QElapsedTimer clock;
        clock.start();
        for (int number = 1; number <= orders; ++number) {
            orderClock.start();
            const SoakOrder order = orderNumber(number);
            const OrderEnd end = driver.run(order, *faults);
            tally.add(order, end);
            byFault[faults->lastFault()].add(order, end);
            const QString detail = faults->lastFaultDetail();
            const QString met = faults->lastFault() + (detail.isEmpty() ? detail : QStringLiteral(", ") + detail);
            if (trace)
                qInfo("order %d (%s, fault: %s): %s, charges %d, closed %d, records %d, receipts %d", number, qPrintable(order.paymentName()),
                      qPrintable(met), qPrintable(OrderEnd::nameOf(end.outcome)), end.charges, end.closedTickets, end.paidOrderRecords,
                      end.receipts);
            if (!end.stuck.isEmpty() || end.outcome == OrderEnd::Outcome::Lost)
                qWarning("order %d (%s, fault: %s): %s%s", number, qPrintable(order.paymentName()), qPrintable(met),
                         qPrintable(OrderEnd::nameOf(end.outcome)), end.stuck.isEmpty() ? "" : qPrintable(QStringLiteral(", stuck: ") + end.stuck));
            w.forgetHistory();
            done = number;
            lastOrderMs = double(orderClock.elapsed());
            if (number % 100 == 0 || number == orders) {
                memory.emplace_back(number, residentKiB());
                heap.push_back(heapInUseMB());
                qInfo("after %4d orders: %7.1f MB resident, %7.1f MB heap in use, %.1f s", number, memory.back().second / 1024.0, heap.back(),
                      clock.elapsed() / 1000.0);
            }
        }

        sampler.stop();
        qInfo("orders %d (cash %d, card %d) in %.0f s", tally.orders, tally.orders - tally.cardOrders, tally.cardOrders, clock.elapsed() / 1000.0);
        for (OrderEnd::Outcome outcome : {OrderEnd::Outcome::ClosedTicket, OrderEnd::Outcome::PaidOrderRecorded,
                                          OrderEnd::Outcome::NothingCharged, OrderEnd::Outcome::Lost})
            qInfo("  %-26s %5d", qPrintable(OrderEnd::nameOf(outcome)), tally.outcomes[outcome]);
        qInfo("  %-26s %5d", "tickets closed", tally.closedTickets);
        qInfo("  %-26s %5d", "receipts printed", tally.receipts);
        qInfo("  %-26s %5d", "paid orders recorded", tally.paidOrderRecords);
        qInfo("  %-26s %5d (closed card tickets %d + recorded paid orders %d = %d)", "card charges", tally.charges,
              tally.closedCardTickets, tally.paidOrderRecords, tally.closedCardTickets + tally.paidOrderRecords);
        qInfo("  %-26s %5d", "orders that got stuck", tally.stuck);
        qInfo("  %-26s %5d", "collector posts failed", collectorPostsFailed);
        if (byFault.size() > 1 || !byFault.contains(QStringLiteral("none"))) printByFault(byFault, tally);

        const auto at = [&memory](int orders) {
            for (std::size_t i = 0; i < memory.size(); ++i)
                if (memory[i].first >= orders) return i;
            return memory.size() - 1;
        };
        const int warmUp = std::min(kWarmUpOrders, orders / 2);
        std::vector<MemorySample> afterWarmUp;
        std::copy_if(samples.cbegin(), samples.cend(), std::back_inserter(afterWarmUp),
                     [warmUp](const MemorySample& s) { return s.orders >= warmUp; });
        if (const std::optional<GrowthFit> fit = fitGrowth(afterWarmUp)) {
            qInfo("resident memory growth after the first %d orders, least squares over %zu samples a second apart: %.2f MB per 1,000 "
                  "orders, standard error %.2f MB (target: at most 2 MB); around the line %.1f MB standard deviation, samples from "
                  "%.1f to %.1f MB; lost: %d (target: 0)",
                  warmUp, fit->samples, fit->mbPerThousand, fit->standardErrorMb, fit->residualMb, fit->lowestMb, fit->highestMb,
                  tally.outcomes[OrderEnd::Outcome::Lost]);
        } else {
            qInfo("resident memory growth: too few samples after the first %d orders to fit (%zu)", warmUp, afterWarmUp.size());
        }
        const std::size_t first = at(warmUp);
        const auto [firstN, firstKiB] = memory[first];
        const auto [lastN, lastKiB] = memory.back();
        if (lastN > firstN) {
            qInfo("two readings alone, after %d and %d orders: %.2f MB per 1,000 orders (moved by where in an order they fell)", firstN,
                  lastN, double(lastKiB - firstKiB) / 1024.0 * 1000.0 / (lastN - firstN));
            qInfo("heap in use, growth after the first %d orders: %.2f MB per 1,000 orders", firstN,
                  (heap.back() - heap[first]) * 1000.0 / (lastN - firstN));
        }
        malloc_trim(0);
        qInfo("resident memory at the end: %.1f MB, after giving free heap back: %.1f MB", lastKiB / 1024.0, residentKiB() / 1024.0);
        QCOMPARE(tally.outcomes[OrderEnd::Outcome::Lost], 0);
        QCOMPARE(tally.stuck, 0);
        QCOMPARE(tally.charges, tally.closedCardTickets + tally.paidOrderRecords);
    }
};

int main(int argc, char* argv[]) {
    // A soak runs for most of an hour: longer than QtTest's watchdog lets a test function run.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "14400000");
    QGuiApplication app(argc, argv);
    SoakBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_soak.moc"
