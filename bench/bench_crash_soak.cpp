// The crash soak: the kiosk (the real sale road and services, in a rig process of its own) sells
// card sales at every terminal kind against loopback peers in this process, and is killed
// (SIGKILL) at random moments, most of them around the terminal's approval and the ticket step,
// then started again in the same folders, where it settles what the stop left before it sells
// the next sale. A last start settles and sends what waits in the log outbox. The peers then
// account for every sale: per terminal kind the charges, the sale's own closed tickets, the
// paid-order records, the leftover tickets closed unpaid, and how many sales were lost (charged
// with neither a closed ticket nor a record), doubled (more than one of them, or paid twice) or
// foreign (tickets holding lines of more than one sale, or paid for lines not all there).
// Goal: 0 lost, 0 doubled, 0 foreign, at least 50 card sales of every kind.
// Run: build/release/bench/bench_crash_soak; KIOSK_BENCH_CRASH_SALES sets the card sales per kind
// (55), KIOSK_BENCH_CRASH_SEED the random moments' seed (52), KIOSK_BENCH_CRASH_TRACE prints the
// rig's lines.
#include "crash/CrashPeers.h"
#include "crash/CrashRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <signal.h>

namespace {

// These names must equal what CrashRig::kindOf returns: main looks up each kind's row with at(),
// which throws for a name that account() never filed.
const QStringList kinds{QStringLiteral("ccv"), QStringLiteral("dojo"), QStringLiteral("ingenico"), QStringLiteral("worldline")};

// The counts for one terminal kind, a sale counted once in sales, charges, lost, doubled,
// paidWithoutCharge and foreign. The row named "all" is the exception: it carries the number of
// foreign tickets alone.
struct Row {
    int sales = 0;
    int charges = 0;
    int closed = 0;
    int records = 0;
    // Records of sales that no terminal charged. They are printed but do not fail the run.
    int recordsWithoutCharge = 0;
    int leftovers = 0;
    int lost = 0;
    int doubled = 0;
    int foreign = 0;
    // Sales with a closed, paid ticket but no charge at a terminal. One of these fails the run,
    // just as a lost sale does.
    int paidWithoutCharge = 0;
};

// One start of the rig, up to its end: the last sale it began.
struct RigRun {
    // Set by the kill callback just before it sends the signal, so run() can tell a planned kill
    // from a rig that crashed by itself.
    bool killed = false;
    int exitCode = 0;
    bool normalExit = true;
    // Stays 0 when the rig was killed before it announced a sale.
    int lastBegun = 0;
    bool drained = false;
    QByteArray errors;
};

// Call run() first and account() after it: run() starts the rig again and again over one folder,
// and account() reads what the peers gathered over all those starts. The peers live in this
// process, so their tickets, charges and events outlast each kill.
class CrashSoak {
public:
    // Sales are numbered from 1 to four times perKind across all kinds, so 55 per kind gives sales
    // 1 to 220.
    CrashSoak(int perKind, quint32 seed) : m_last(4 * perKind), m_peers(seed) {}

    // Returns false when the folder or the peers cannot be set up, when the rig fails by itself,
    // or when the last start does not report that it drained.
    bool run() {
        if (!m_folder.isValid() || !m_peers.listen()) return false;
        QElapsedTimer clock;
        clock.start();
        int next = 1;
        while (next <= m_last) {
            const RigRun ran = start(next, false);
            ++m_starts;
            if (ran.killed) {
                // A sale that had begun is not sold again; the next start has to settle it.
                // Started at 7 and killed during 9, the rig goes on at 10; killed before it
                // announced a sale, lastBegun is 0 and max keeps it at 7.
                next = std::max(next, ran.lastBegun + 1);
                continue;
            }
            if (!ran.normalExit || ran.exitCode != 0) {
                qWarning("the rig ended by itself (exit %d) after sale %d:\n%s", ran.exitCode, ran.lastBegun, ran.errors.constData());
                return false;
            }
            // A clean exit means the rig went through its whole range, so the loop ends here.
            next = m_last + 1;
        }
        // The last start must live long enough to settle the final sale and empty the outbox, so
        // kills are switched off before it.
        m_peers.killsAllowed = false;
        // The first sale lies one past the last, which leaves this start no sale to make.
        const RigRun last = start(m_last + 1, true);
        ++m_starts;
        if (!last.drained) {
            qWarning("the last start did not send what waits (exit %d):\n%s", last.exitCode, last.errors.constData());
            return false;
        }
        m_seconds = clock.elapsed() / 1000.0;
        return true;
    }

    // Reads every sale's end off the peers.
    std::map<QString, Row> account() const {
        // Works in three passes: which sales were charged, what each ticket and log event says
        // about its sale, then one verdict per sale added to its kind's row.
        std::map<QString, Row> rows;
        QSet<int> charged;
        // This terminal reports its amount as a decimal text. Rounding matters because a product
        // such as 12.34 * 100 can land just under the whole cent, and cutting it off would name
        // the sale before.
        for (const CcvTerminalSimulator::RanPayment& ran : m_peers.ccv.ranPayments())
            if (ran.result == QLatin1String("Success")) charged.insert(saleOfCents(std::llround(ran.amount.toDouble() * 100.0)));
        // Amounts are whole cents here already, so no rounding is needed.
        for (const DojoTerminalServiceDouble::Sale& sale : m_peers.dojo.sales)
            if (sale.shown.transactionResult == QLatin1String("SUCCESSFUL")) charged.insert(saleOfCents(sale.amount));
        // The bridge and the gateway keep sale numbers rather than amounts, so their sets join
        // directly.
        charged.unite(m_peers.bridgeCharges);
        charged.unite(m_peers.gatewayCharges);

        // Keyed by sale number. Reading a missing key with [] gives 0, which the last loop relies
        // on for sales that left no trace.
        std::map<int, int> own, leftovers, records, paidTwice;
        // Counts tickets, while foreignOf counts per sale: one ticket mixing sales 4 and 5 adds 1
        // here and 1 to each of the two sales.
        int foreign = 0;
        std::map<int, int> foreignOf;
        static const QRegularExpression line(QStringLiteral("^Sale (\\d+) Line (\\d+)$"));
        for (const MessageServerDouble::Terminal& terminal : m_peers.pos.terminals) {
            QList<MessageServerDouble::Ticket> tickets = terminal.closedTickets;
            // A ticket still open at the end is checked for foreign lines too, though it never
            // counts as a sale's own ticket or as a leftover.
            if (terminal.openTicket && !terminal.openTicket->orders.isEmpty()) tickets.append(*terminal.openTicket);
            for (const MessageServerDouble::Ticket& ticket : tickets) {
                QSet<int> sales;
                QStringList lines;
                bool unknown = false;
                for (const MessageServerDouble::Order& order : ticket.orders) {
                    const QRegularExpressionMatch match = line.match(order.productName);
                    if (!match.hasMatch()) {
                        // A line that is not a sale's makes the ticket foreign if it also holds a
                        // sale's line; without one, the ticket is skipped below.
                        unknown = true;
                        continue;
                    }
                    sales.insert(match.captured(1).toInt());
                    lines.append(match.captured(2));
                }
                if (sales.isEmpty()) continue;
                const int sale = *sales.begin();
                const bool whole = lines == QStringList{QStringLiteral("1"), QStringLiteral("2")};
                // Compared in whole cents, since the payment is a floating-point amount. A ticket
                // without a payment gives false, which the next condition allows for.
                const bool rightAmount = ticket.payments.size() == 1 && std::llround(ticket.payments.first().value("amount", 0.0) * 100.0) ==
                                                                              CrashRig::cents(sale);
                if (sales.size() > 1 || unknown || (!ticket.payments.isEmpty() && (!whole || !rightAmount))) {
                    ++foreign;
                    for (int s : sales) ++foreignOf[s];
                    continue;
                }
                if (ticket.payments.size() > 1) ++paidTwice[sale];
                // What gets this far with a payment is whole and rightly paid, so a closed ticket
                // that fails this test is an unpaid one and counts as a leftover.
                if (ticket.closed && whole && ticket.payments.size() == 1) ++own[sale];
                else if (ticket.closed) ++leftovers[sale];
            }
        }
        // Not anchored, unlike the pattern for ticket lines, because the product name sits
        // somewhere inside the event's text. The first match names the sale, so an event with both
        // lines counts as one record.
        static const QRegularExpression recorded(QStringLiteral("Sale (\\d+) Line"));
        for (const QByteArray& event : m_peers.collector.eventsWithStage(QStringLiteral("Paid Order Not Sent"))) {
            const QRegularExpressionMatch match = recorded.match(QString::fromUtf8(event));
            if (match.hasMatch()) ++records[match.captured(1).toInt()];
        }
        // Goes through every number rather than the sales found, so that a charged sale with no
        // ticket and no record still shows up as lost.
        for (int sale = 1; sale <= m_last; ++sale) {
            Row& row = rows[CrashRig::kindOf(sale)];
            const bool charge = charged.contains(sale);
            // A charged sale should end exactly once. One closed ticket plus one record makes 2,
            // so it is doubled; neither makes 0, so it is lost. Without a charge, 0 is a fair end
            // and counts as nothing.
            const int ends = own[sale] + records[sale];
            ++row.sales;
            row.charges += charge ? 1 : 0;
            row.closed += own[sale];
            row.records += records[sale];
            row.recordsWithoutCharge += charge ? 0 : records[sale];
            row.leftovers += leftovers[sale];
            row.lost += charge && ends == 0 ? 1 : 0;
            row.doubled += ends > 1 || paidTwice[sale] > 0 ? 1 : 0;
            row.paidWithoutCharge += !charge && own[sale] > 0 ? 1 : 0;
            row.foreign += foreignOf[sale] > 0 ? 1 : 0;
        }
        // Adding up the kinds' foreign counts would count a mixed ticket once for each of its
        // sales, so the number of tickets travels in a row of its own.
        Row& unnamed = rows[QStringLiteral("all")];
        unnamed.foreign = foreign;
        return rows;
    }

    int starts() const { return m_starts; }
    double seconds() const { return m_seconds; }
    const CrashPeers& peers() const { return m_peers; }

private:
    // Undoes CrashRig::cents, which works as long as each sale costs one cent more than the one
    // before: the distance from sale 0's amount is the sale's number.
    int saleOfCents(qint64 cents) const { return int(cents - CrashRig::cents(0)); }

    // Runs the rig once and returns when its process has ended. Its orders go in through the
    // environment and its progress comes back as lines on standard output.
    RigRun start(int first, bool drain) {
        const QString folder = m_folder.path();
        const Json config{{"folder", folder.toStdString()},
                          {"first", first},
                          {"last", m_last},
                          {"drain", drain},
                          {"pos", m_peers.pos.port()},
                          {"collector", m_peers.collector.port()},
                          {"printer", m_peers.printer.port()},
                          {"ccv", m_peers.ccv.port()},
                          {"dojo", m_peers.dojo.port()},
                          {"dojoKey", m_peers.dojo.accessKey.toStdString()},
                          {"bridge", m_peers.bridge.port()},
                          {"gateway", m_peers.gateway.port()}};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable is what makes main() in the child become the rig instead of a second soak.
        environment.insert(QString::fromLatin1(CrashRig::configVariable), JsonRead::dump(config));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The kiosk's folders: the same at every start.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            environment.insert(QString::fromLatin1(name), path);
        }
        QProcess rig;
        rig.setProcessEnvironment(environment);
        RigRun ran;
        const bool trace = qEnvironmentVariableIsSet("KIOSK_BENCH_CRASH_TRACE");
        // Output arrives in pieces of any size, so an unfinished line waits here for the rest of
        // it.
        QByteArray pending;
        QObject::connect(&rig, &QProcess::readyReadStandardOutput, [&] {
            pending += rig.readAllStandardOutput();
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QByteArray said = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (trace) qInfo("rig: %s", said.constData());
                if (said.startsWith("begin ")) {
                    // For "begin 12", the text after the six characters of "begin " is the number
                    // 12.
                    ran.lastBegun = said.mid(6).toInt();
                    // The peers learn which sale is under way from this call.
                    m_peers.saleBegun(ran.lastBegun);
                } else if (said == "drained") {
                    ran.drained = true;
                }
            }
        });
        QObject::connect(&rig, &QProcess::readyReadStandardError, [&] {
            ran.errors += rig.readAllStandardError();
            // Keeps the newest 64 KiB, since the last lines before the end are the ones worth
            // printing.
            if (ran.errors.size() > 64 * 1024) ran.errors = ran.errors.right(64 * 1024);
        });
        // The rig is this same program, started without arguments.
        rig.start(QCoreApplication::applicationFilePath(), {});
        if (!rig.waitForStarted(30'000)) return ran;
        // The callback refers to this call's own rig and ran, so it must not be called once
        // start() has returned.
        m_peers.kioskStarted([&rig, &ran] {
            ran.killed = true;
            ::kill(pid_t(rig.processId()), SIGKILL);
        });
        // A start and a sale take a second or two; a rig that runs on for this long is stuck.
        const bool ended = QTest::qWaitFor([&rig] { return rig.state() == QProcess::NotRunning; }, 20 * 60 * 1000);
        if (!ended) {
            // A stuck rig must end the soak, even if a kill was already marked; otherwise run()
            // would simply start the next one.
            ran.killed = false;
            rig.kill();
            rig.waitForFinished();
        }
        m_peers.kioskGone();
        ran.normalExit = ended && rig.exitStatus() == QProcess::NormalExit;
        ran.exitCode = rig.exitCode();
        return ran;
    }

    // One folder for the whole soak, so each start finds what the killed one left on disk. It is
    // removed along with this object.
    QTemporaryDir m_folder;
    const int m_last;
    CrashPeers m_peers;
    int m_starts = 0;
    double m_seconds = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    // Tested before an application object exists, because the rig needs a QGuiApplication and the
    // soak a QCoreApplication, and a process may hold just one.
    if (qEnvironmentVariableIsSet(CrashRig::configVariable)) {
        QGuiApplication app(argc, argv);
        return CrashRig::run(JsonRead::parse(qEnvironmentVariable(CrashRig::configVariable)));
    }
    QCoreApplication app(argc, argv);
    bool ok = false;
    int perKind = qEnvironmentVariableIntValue("KIOSK_BENCH_CRASH_SALES", &ok);
    // Unset, unreadable, zero and negative values all fall back to 55. The seed below is replaced
    // only when it cannot be read, so 0 is a usable seed.
    if (!ok || perKind <= 0) perKind = 55;
    int seed = qEnvironmentVariableIntValue("KIOSK_BENCH_CRASH_SEED", &ok);
    if (!ok) seed = 52;
    CrashSoak soak(perKind, quint32(seed));
    qInfo("crash soak: %d card sales of each of %d terminal kinds, seed %d", perKind, int(kinds.size()), seed);
    if (!soak.run()) return 1;
    const std::map<QString, Row> rows = soak.account();
    qInfo("%d starts, %d kills in %.0f s", soak.starts(), soak.peers().kills, soak.seconds());
    for (auto it = soak.peers().killsAt.cbegin(); it != soak.peers().killsAt.cend(); ++it)
        qInfo("  killed at %-28s %4d", qPrintable(CrashPeers::nameOf(it.key())), it.value());
    qInfo("%-10s %6s %8s %8s %8s %9s %10s %5s %8s %8s %14s", "kind", "sales", "charges", "tickets", "records", "leftovers", "no charge", "lost",
          "doubled", "foreign", "paid, no charge");
    Row total;
    for (const QString& kind : kinds) {
        const Row& r = rows.at(kind);
        qInfo("%-10s %6d %8d %8d %8d %9d %10d %5d %8d %8d %14d", qPrintable(kind), r.sales, r.charges, r.closed, r.records, r.leftovers,
              r.recordsWithoutCharge, r.lost, r.doubled, r.foreign, r.paidWithoutCharge);
        total.sales += r.sales;
        total.charges += r.charges;
        total.closed += r.closed;
        total.records += r.records;
        total.leftovers += r.leftovers;
        total.recordsWithoutCharge += r.recordsWithoutCharge;
        total.lost += r.lost;
        total.doubled += r.doubled;
        total.paidWithoutCharge += r.paidWithoutCharge;
    }
    // Taken from the ticket count, so this total can be smaller than the sum of the column above
    // it.
    total.foreign = rows.at(QStringLiteral("all")).foreign;
    qInfo("%-10s %6d %8d %8d %8d %9d %10d %5d %8d %8d %14d", "all", total.sales, total.charges, total.closed, total.records, total.leftovers,
          total.recordsWithoutCharge, total.lost, total.doubled, total.foreign, total.paidWithoutCharge);
    qInfo("(tickets: the sale's own, closed and paid once; records: \"Paid Order Not Sent\" at the log collector; leftovers: tickets "
          "closed unpaid with an unfinished sale's lines; foreign: tickets with lines of more than one sale, or paid for lines not all "
          "there)");
    qInfo("lost %d, doubled %d, foreign %d (target: 0, 0, 0)", total.lost, total.doubled, total.foreign);
    // A short run, say with 10 sales per kind, prints its table but exits with 1 even if nothing
    // was lost.
    const bool enough = std::all_of(kinds.begin(), kinds.end(), [&rows](const QString& k) { return rows.at(k).sales >= 50; });
    return total.lost == 0 && total.doubled == 0 && total.foreign == 0 && total.paidWithoutCharge == 0 && enough ? 0 : 1;
}
