// How long the log outbox takes to load a file far beyond its bound and take the next event,
// for 10,000, 50,000 and 100,000 events (the bound is 500): reading, cutting to the bound and
// the first write must grow with the file's size alone, so the time per event stays flat. The
// damaged files (cut short in their last event, so read event by event) are timed as well.
// Each size runs three times; it prints the best time, the time per event and the ratio of
// each size's time per event to that of the smallest (target: at most 2x).
// Run: scripts/bench (or build the target bench_log_outbox and run it).
#include "app/LogOutbox.h"
#include "app/LogOutboxFile.h"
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
};

QTEST_GUILESS_MAIN(LogOutboxBenchmark)
#include "bench_log_outbox.moc"
