// How long the Release kiosk takes from a cold start to its first drawn frame, and its
// resident memory one second later, next to a minimal Qt Quick window (one image, one label)
// measured the same way in the same run. The two programs start alternately, each with a
// fresh throw-away home (so no preferences, no database and no QML cache from an earlier
// run); the time runs from starting the process to the line it writes once the frame is
// drawn. Prints the medians and the ratios kiosk/minimal.
// Run: scripts/bench (offscreen, inside a private D-Bus session with a scratch keyring).
#include "app/StartupSmoke.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

constexpr int kRuns = 5;
constexpr int kDrawBoundMs = 30000;
constexpr int kSettleMs = 1000;

struct Program {
    const char* name;
    QString path;
    QStringList arguments;
    QByteArray drawnLine;
};

struct Sample {
    double firstFrameMs = 0;
    qint64 residentKiB = 0;
};

// VmRSS of a running process in KiB, 0 where it cannot be read.
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

template <typename T>
double median(QList<T> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

// One cold start; fails the benchmark when the program draws nothing in time.
std::optional<Sample> startOnce(const Program& program, QString* failure) {
    QTemporaryDir home;
    if (!home.isValid()) {
        *failure = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, program.arguments);
    QByteArray output;
    while (!output.contains(program.drawnLine)) {
        const qint64 left = kDrawBoundMs - clock.elapsed();
        if (left <= 0 || !process.waitForReadyRead(int(left))) {
            *failure = QStringLiteral("%1 drew no frame within %2 ms (%3)").arg(QLatin1String(program.name)).arg(kDrawBoundMs).arg(process.errorString());
            return std::nullopt;
        }
        output += process.readAllStandardOutput();
    }
    Sample sample;
    sample.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QTest::qWait(kSettleMs);
    sample.residentKiB = residentKiB(process.processId());
    process.kill();
    process.waitForFinished();
    return sample;
}

}  // namespace

class StartupBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void coldStartNextToAMinimalWindow() {
        // The kiosk stays up after its first page (longer than the settling second) until it is stopped.
        const Program kiosk{"kiosk", QStringLiteral(KIOSK_APP_PATH),
                            {QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms"), QStringLiteral("10000")},
                            QByteArray(StartupSmoke::drawnLine)};
        const Program minimal{"minimal", QStringLiteral(KIOSK_MINIMAL_PATH), {}, QByteArray("minimal window: first frame drawn")};

        QList<double> kioskMs, minimalMs;
        QList<qint64> kioskKiB, minimalKiB;
        for (int run = 0; run < kRuns; ++run) {
            for (const Program* program : {&kiosk, &minimal}) {
                QString failure;
                const std::optional<Sample> sample = startOnce(*program, &failure);
                QVERIFY2(sample, qPrintable(failure));
                (program == &kiosk ? kioskMs : minimalMs).append(sample->firstFrameMs);
                (program == &kiosk ? kioskKiB : minimalKiB).append(sample->residentKiB);
            }
        }
        const double kioskFrame = median(kioskMs), minimalFrame = median(minimalMs);
        const double kioskResident = median(kioskKiB), minimalResident = median(minimalKiB);
        qInfo("cold start to first drawn frame, median of %d: kiosk %.0f ms, minimal window %.0f ms", kRuns, kioskFrame, minimalFrame);
        qInfo("resident memory 1 s later (VmRSS), median of %d: kiosk %.0f KiB, minimal window %.0f KiB", kRuns, kioskResident,
              minimalResident);
        qInfo("kiosk/minimal: first frame %.1fx, resident memory %.1fx", kioskFrame / minimalFrame, kioskResident / minimalResident);
        QVERIFY(minimalFrame > 0 && minimalResident > 0);
    }
};

QTEST_GUILESS_MAIN(StartupBenchmark)
#include "bench_startup.moc"
