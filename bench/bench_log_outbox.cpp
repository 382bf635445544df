// How long the log outbox takes to load a file far beyond its bound and take the next event,
// for 10,000, 50,000 and 100,000 events (the bound is 500): reading, cutting to the bound and
// the first write must grow with the file's size alone, so the time per event stays flat. The
// damaged files (cut short in their last event, so read event by event) are timed as well.
// Each size runs three times; it prints the best time, the time per event and the ratio of
// each size's time per event to that of the smallest (target: at most 2x).
//
// Then what keeping one event costs a sale's step (the event on the disk) with the outbox full
// at its bound of 500 events of a sale's size: while the collector is down (each event added
// puts the oldest without a charge out) and while it takes the events (each one delivered is
// marked done); beside it what rewriting the whole outbox once costs, as every event did
// before the outbox appended. Target: a few milliseconds per event, not growing with what waits.
// Run: scripts/bench (or build the target bench_log_outbox and run it).
#include "app/LogOutbox.h"
#include "app/LogOutboxFile.h"
#include "util/AtomicFileWrite.h"
#include "util/JsonRead.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

QByteArray outboxOf(int events) {
    std::vector<LogOutboxEntry> entries;
    entries.reserve(std::size_t(events));
    for (int i = 1; i <= events; ++i) {
        LogOutboxEntry e;
        e.seq = i;
        e.event = JsonRead::dump(Json{{"@t", "2026-12-15 06:30:00.123"}, {"Stage", "Step " + std::to_string(i)}, {"Description", "a step"}});
        e.charge = i % 100 == 0;
        entries.push_back(std::move(e));
    }
    return LogOutboxFile::write(entries);
}

// The best of three loads and first adds, in milliseconds.
double loadAndAdd(const QByteArray& file) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) qFatal("cannot write %s", qPrintable(path));
        out.close();
        QElapsedTimer timer;
        timer.start();
        LogOutbox box(path, 500, 4 * 1024 * 1024);
        LogOutboxEntry next;
        next.event = QStringLiteral("{\"Stage\":\"Next\"}");
        box.add(std::move(next));
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        if (box.size() != 500) qFatal("the outbox holds %d events, not its bound", box.size());
    }
    return best;
}

// A log event as a sale step sends it: the compact event with its request and answer.
LogOutboxEntry saleEvent(int i, std::size_t requestBytes) {
    LogOutboxEntry e;
    const std::string lines(requestBytes, 'x');
    e.event = JsonRead::dump(Json{{"@t", "2026-12-15 06:30:00.123"},
                                  {"@mt", "{App} Stage: {Stage} Description: {Description} LicenceKey: {LicenseKey} Merchant: {Merchant} "
                                          "DeviceId: {DeviceId} Version: {Version}"},
                                  {"Stage", "Step " + std::to_string(i)},
                                  {"Description", "a sale's step"},
                                  {"Request", {{"lines", lines}, {"total", 9.5}}},
                                  {"Response", "{\"data\":{\"addOrderToTerminalTicket\":{\"number\":\"12\"}}}"}});
    e.charge = i % 100 == 0;
    return e;
}

struct Times {
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double median() {
        std::sort(ms.begin(), ms.end());
        return ms.empty() ? 0 : ms[ms.size() / 2];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

class LogOutboxBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadBeyondTheBoundAndTakeTheNextEvent() {
        // The load's own report of what it dropped is not the benchmark's output.
        static const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtWarningMsg) previous(type, context, text);
        });
        for (const bool damaged : {false, true}) {
            double firstPerEvent = 0;
            for (const int events : {10000, 50000, 100000}) {
                QByteArray file = outboxOf(events);
                if (damaged) file.chop(40);
                const double ms = loadAndAdd(file);
                const double perEvent = ms * 1000 / events;
                if (firstPerEvent == 0) firstPerEvent = perEvent;
                qInfo().noquote() << QStringLiteral("%1 file of %2 events (%3 MB): %4 ms, %5 us an event, %6x the smallest's per event (target: at most 2x)")
                                         .arg(damaged ? QStringLiteral("damaged") : QStringLiteral("whole"))
                                         .arg(events)
                                         .arg(double(file.size()) / 1e6, 0, 'f', 1)
                                         .arg(ms, 0, 'f', 1)
                                         .arg(perEvent, 0, 'f', 2)
                                         .arg(perEvent / firstPerEvent, 0, 'f', 2);
                QVERIFY(perEvent / firstPerEvent < 2.0);
            }
        }
    }

    // Events of a plain step's size, and of a paid order's with its lines, request and answer
    // (the outbox then near its byte bound of 4 MiB as well).
    void keepAnEventWithTheOutboxFull_data() {
        QTest::addColumn<int>("requestBytes");
        QTest::newRow("events of 1.2 kB") << 900;
        QTest::newRow("events of 7.7 kB") << 7400;
    }
    void keepAnEventWithTheOutboxFull() {
        QFETCH(int, requestBytes);
        const auto saleEventOf = [requestBytes](int i) { return saleEvent(i, std::size_t(requestBytes)); };
        constexpr int bound = 500;
        constexpr int steps = 200;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log-outbox.json"));
        std::vector<LogOutboxEntry> full;
        for (int i = 1; i <= bound; ++i) {
            full.push_back(saleEventOf(i));
            full.back().seq = i;
        }
        const QByteArray fullFile = LogOutboxFile::write(full);

        // The collector is down: every event waits, the oldest without a charge goes.
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(fullFile) != fullFile.size()) qFatal("cannot write %s", qPrintable(path));
        }
        LogOutbox box(path, bound, 4 * 1024 * 1024);
        box.load();
        QCOMPARE(box.size(), bound);
        Times down;
        qint64 largest = 0;
        for (int i = 0; i < steps; ++i) {
            QElapsedTimer timer;
            timer.start();
            box.add(saleEventOf(bound + i + 1));
            down.add(msSince(timer));
            largest = std::max(largest, box.fileSize());
        }
        QCOMPARE(box.size(), bound);
        QVERIFY(!box.takeWriteFailure());

        // The collector takes them again: each step's event is added, and one delivered is marked.
        Times up;
        Times marked;
        for (int i = 0; i < steps; ++i) {
            QElapsedTimer timer;
            timer.start();
            box.add(saleEventOf(bound + steps + i + 1));
            up.add(msSince(timer));
            std::optional<LogOutbox::Entry> oldest = box.next(0);
            oldest->post = false;
            timer.restart();
            box.update(*oldest);
            marked.add(msSince(timer));
            largest = std::max(largest, box.fileSize());
        }
        LogOutbox reread(path, bound, 4 * 1024 * 1024);
        QCOMPARE(reread.size(), box.size());
        QVERIFY(!reread.takeLoadReport());

        // What each event cost before: the whole outbox written again.
        Times whole;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (AtomicFileWrite::replace(dir.filePath(QStringLiteral("whole.json")), fullFile)) qFatal("cannot write the whole outbox");
            whole.add(msSince(timer));
        }

        const auto line = [](const char* what, Times& t) {
            qInfo().noquote() << QStringLiteral("%1: %2 ms an event (median), %3 ms at worst").arg(QLatin1String(what)).arg(t.median(), 0, 'f', 2).arg(t.worst(), 0, 'f', 2);
        };
        qInfo().noquote() << QStringLiteral("A full outbox: %1 events of %2 bytes each, %3 MB; the file stayed within %4 MB")
                                 .arg(bound)
                                 .arg(full.front().event.toUtf8().size())
                                 .arg(double(fullFile.size()) / 1e6, 0, 'f', 2)
                                 .arg(double(largest) / 1e6, 0, 'f', 2);
        line("an event kept, the collector down (the oldest put out)", down);
        line("an event kept, the collector up", up);
        line("an event marked delivered (no wait for the disk)", marked);
        line("the whole outbox rewritten once (what every event cost before)", whole);
        QVERIFY(largest < 4 * qint64(fullFile.size()));
    }
};

QTEST_GUILESS_MAIN(LogOutboxBenchmark)
#include "bench_log_outbox.moc"
