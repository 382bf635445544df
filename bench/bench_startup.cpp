// How long the Release kiosk takes from a cold start to the first frame of its attract screen
// with the advertisement drawn, and its resident memory one and five seconds after that frame
// and the most it had resident until then,
// next to a minimal Qt Quick window (the same advertisement file over the whole screen and
// nothing else, as the attract screen's first frame draws it; bench/minimal) measured the same way in the same run: pairs of starts back to back,
// the order within a pair alternating, eight pairs unless KIOSK_BENCH_STARTUP_PAIRS says.
//
// The kiosk is a configured one: the demo restaurant's first setup is done once, in this
// process, against kiosk-demo-peers (which keep running, so every start finds its peers), and
// its preferences, database and pictures are kept; each start then gets a fresh copy of them
// at the same place, without any cache (no QML cache from an earlier run), and a home of its
// own. The secure records stay in the session's scratch keyring. The time runs from starting
// the process to the line it writes once a frame showing the attract screen's picture is
// drawn (the smoke mode's line for a page drawn with its pictures). The minimal window shows
// the attract screen's first advertisement for the screen's orientation, the file the kiosk
// downloaded, at the size the kiosk decodes it.
//
// Prints the machine and its load, medians and minima, the ratio of each pair, and each ratio
// kiosk/minimal next to its goal. KIOSK_BENCH_STARTUP_ALSO names further kiosk programs
// (separated by ':', for example the build before a change) that start in the same pairs,
// so that two builds are compared in one run.
//
// Run: scripts/bench runs it on real X11 screens (a fresh Xvfb of 1080x1920 and one of
// 1920x1080 through scripts/on-x11, platform xcb), inside a private D-Bus session with a
// scratch keyring; the kiosk and the minimal window take the platform and the screen this
// program runs on.
#include "DemoPeersProcess.h"
#include "KioskRig.h"
#include "ScratchFolders.h"
#include "SettingsInEnvironment.h"
#include "app/KioskStartup.h"
#include "app/StartupSmoke.h"
#include "core/GVariables.h"
#include "core/SecureStorage.h"
#include "db/DatabaseHelper.h"
#include "ui/KioskScreens.h"
#include "util/WaitForTask.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kDefaultPairs = 8;
constexpr int kDrawBoundMs = 60000;
constexpr int kFirstMemoryMs = 1000;
constexpr int kSecondMemoryMs = 5000;
constexpr double kFrameGoal = 1.15;
constexpr double kResidentGoal = 1.4;

struct Program {
    QString name;
    QString path;
    QStringList arguments;
    QByteArray drawnLine;
    // Where the start finds its folders; null for none of its own.
    std::function<bool(QProcessEnvironment&, QString*)> prepare;
};

struct Sample {
    double firstFrameMs = 0;
    qint64 firstResidentKiB = 0;
    qint64 secondResidentKiB = 0;
    qint64 peakResidentKiB = 0;  // the most it had resident until the second reading
};

struct Samples {
    QList<double> ms;
    QList<qint64> firstKiB, secondKiB, peakKiB;
};

// A field of a running process's status in KiB (VmRSS, VmHWM), 0 where it cannot be read.
qint64 statusKiB(qint64 pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

template <typename T>
double median(QList<T> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

template <typename T>
double minimum(const QList<T>& values) {
    return double(*std::min_element(values.cbegin(), values.cend()));
}

template <typename T>
double maximum(const QList<T>& values) {
    return double(*std::max_element(values.cbegin(), values.cend()));
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

QString processorModel() {
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unknown processor");
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("model name")) return QString::fromLatin1(line.mid(line.indexOf(':') + 1)).trimmed();
    return QStringLiteral("unknown processor");
}

// The folder's files and subfolders into `to` (which is made); links are not followed.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        const bool done = it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? QDir().mkpath(target) : QFile::copy(source, target);
        if (!done) return false;
    }
    return true;
}

// Runs the event loop until `ms` after the clock's start.
void waitUntil(const QElapsedTimer& clock, qint64 ms) {
    const qint64 left = ms - clock.elapsed();
    if (left > 0) QTest::qWait(int(left));
}

// One cold start; fails the benchmark when the program draws nothing in time.
std::optional<Sample> startOnce(const Program& program, QString* failure) {
    QTemporaryDir home;
    if (!home.isValid()) {
        *failure = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QLatin1String(name));
        QDir().mkpath(folder);
        environment.insert(QLatin1String(name), folder);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    if (program.prepare && !program.prepare(environment, failure)) return std::nullopt;

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, program.arguments);
    QByteArray output;
    const auto drawn = [&output, &program] {
        for (const QByteArray& line : output.split('\n'))
            if (line.contains(program.drawnLine)) return true;
        return false;
    };
    while (!drawn()) {
        const qint64 left = kDrawBoundMs - clock.elapsed();
        if (left <= 0 || !process.waitForReadyRead(int(left))) {
            *failure = QStringLiteral("%1 drew no frame with its picture within %2 ms (%3); it wrote: %4")
                           .arg(program.name)
                           .arg(kDrawBoundMs)
                           .arg(process.errorString(), QString::fromUtf8(output));
            return std::nullopt;
        }
        output += process.readAllStandardOutput();
    }
    Sample sample;
    sample.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    waitUntil(sinceFrame, kFirstMemoryMs);
    sample.firstResidentKiB = statusKiB(process.processId(), "VmRSS");
    waitUntil(sinceFrame, kSecondMemoryMs);
    sample.secondResidentKiB = statusKiB(process.processId(), "VmRSS");
    sample.peakResidentKiB = statusKiB(process.processId(), "VmHWM");
    process.kill();
    process.waitForFinished();
    return sample;
}

void report(const QString& name, const Samples& of) {
    qInfo("  %-22s start median %6.0f ms, min %6.0f ms; resident 1 s after: median %6.1f MB; 5 s after: median %6.1f MB; peak: median "
          "%6.1f MB",
          qPrintable(name), median(of.ms), minimum(of.ms), median(of.firstKiB) / 1024, median(of.secondKiB) / 1024, median(of.peakKiB) / 1024);
}

// Each pair's ratio, then the ratios of the medians and the minima, against the goal.
void compare(const QString& name, const Samples& program, const Samples& reference) {
    QList<double> pairs;
    for (qsizetype i = 0; i < program.ms.size(); ++i) pairs << program.ms.at(i) / reference.ms.at(i);
    QStringList each;
    for (double ratio : pairs) each << QString::number(ratio, 'f', 2);
    qInfo("  %s/minimal, start: medians %.2fx, minima %.2fx; pairs median %.2fx, from %.2fx to %.2fx (%s) (goal: at most %.2fx)",
          qPrintable(name), median(program.ms) / median(reference.ms), minimum(program.ms) / minimum(reference.ms), median(pairs),
          minimum(pairs), maximum(pairs), qPrintable(each.join(u' ')), kFrameGoal);
    qInfo("  %s/minimal, resident memory: 1 s after %.2fx, 5 s after %.2fx, peak %.2fx (medians; goal: at most %.1fx)", qPrintable(name),
          median(program.firstKiB) / median(reference.firstKiB), median(program.secondKiB) / median(reference.secondKiB),
          median(program.peakKiB) / median(reference.peakKiB), kResidentGoal);
}

}  // namespace

class StartupBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void coldStartOfAConfiguredKioskNextToAMinimalWindow() {
        // The setup writes the kiosk's own keyring entries: only into a scratch keyring.
        REQUIRE_PRIVATE_KEYRING();
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const bool landscape = screen.width() > screen.height();
        qInfo("platform: %s, screen %dx%d (%s); machine: %d x %s; load average %s at the start", qPrintable(QGuiApplication::platformName()),
              screen.width(), screen.height(), landscape ? "landscape" : "portrait", QThread::idealThreadCount(), qPrintable(processorModel()),
              qPrintable(loadAverage()));
        DemoPeersProcess peers;
        QVERIFY2(peers.start(), "the demo peers did not start");
        SettingsInEnvironment settings({});
        settings.addVariables(peers.settings);

        // The configured kiosk's folders, kept where the setup wrote them (the database and the
        // preferences name the pictures by their full path) and put back there before each start.
        QTemporaryDir kept;
        QVERIFY(kept.isValid());
        const QString configured = kept.filePath(QStringLiteral("configured"));
        QString folders;
        QString advert;
        {
            KioskRig kiosk;
            // Under the name the kiosk itself reads its secure records by.
            GVariables::install<SecureStorage>(std::make_unique<SecureStorage>(SecureStorage::defaultService()));
            QVERIFY2(kiosk.open(), kiosk.why());
            QVERIFY2(kiosk.firstSetup(), kiosk.why());
            QVERIFY2(kiosk.waitUntilSettled(), kiosk.why());
            // What the setup still writes after the attract screen shows.
            KioskRig::wait(2000);
            // The advertisement the attract screen shows first on this screen.
            for (const Ads& ad : waitForTask(GVariables::dbHelper().getSlidersFromDb())) {
                const QSize size = ad.savedPath ? QImageReader(*ad.savedPath).size() : QSize();
                if (size.isValid() && (size.width() >= size.height()) == landscape) {
                    advert = kept.filePath(QStringLiteral("advert.") + QFileInfo(*ad.savedPath).suffix());
                    QVERIFY(QFile::copy(*ad.savedPath, advert));
                    qInfo("the attract screen's first advertisement: %s, %dx%d", qPrintable(QFileInfo(*ad.savedPath).fileName()), size.width(),
                          size.height());
                    break;
                }
            }
            folders = QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).absolutePath();
            QVERIFY2(copyFolder(folders, configured), "the configured kiosk's folders could not be copied");
        }
        QVERIFY2(!advert.isEmpty(), "the demo restaurant has no advertisement for this screen's orientation");
        QDir(QDir(configured).filePath(QStringLiteral("XDG_CACHE_HOME"))).removeRecursively();
        int files = 0, pictures = 0;
        for (QDirIterator it(configured, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) {
            ++files;
            if (it.filePath().endsWith(QLatin1String(".png")) || it.filePath().endsWith(QLatin1String(".jpg"))) ++pictures;
        }
        qInfo("configured kiosk: %d files, %d of them pictures", files, pictures);
        QVERIFY2(pictures > 0, "the first setup downloaded no pictures");

        const auto configuredKiosk = [&](const QString& name, const QString& path) {
            return Program{name,
                           path,
                           {QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms"), QString::number(kDrawBoundMs)},
                           QByteArray(StartupSmoke::picturesDrawnLine) + " (" +
                               KioskScreens::qml(QStringLiteral("pages/HomeAdsView.qml")).toString().toUtf8() + ')',
                           [&](QProcessEnvironment& environment, QString* failure) {
                               QDir(folders).removeRecursively();
                               if (!copyFolder(configured, folders)) {
                                   *failure = QStringLiteral("the configured kiosk's folders could not be put back");
                                   return false;
                               }
                               for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
                                   environment.insert(QLatin1String(name), QDir(folders).filePath(QLatin1String(name)));
                               return true;
                           }};
        };
        QList<Program> kiosks{configuredKiosk(QStringLiteral("kiosk"), QStringLiteral(KIOSK_APP_PATH))};
        for (const QString& other : qEnvironmentVariable("KIOSK_BENCH_STARTUP_ALSO").split(u':', Qt::SkipEmptyParts)) {
            QVERIFY2(QFileInfo(other).isExecutable(), qPrintable(other + QStringLiteral(" is no program")));
            kiosks << configuredKiosk(QStringLiteral("kiosk %1").arg(kiosks.size() + 1), other);
            qInfo("kiosk %lld: %s", qlonglong(kiosks.size()), qPrintable(other));
        }
        const Program minimal{QStringLiteral("minimal"), QStringLiteral(KIOSK_MINIMAL_PATH), {advert}, QByteArray("minimal window: first frame drawn"), {}};

        const int pairs = qEnvironmentVariableIsSet("KIOSK_BENCH_STARTUP_PAIRS") ? qEnvironmentVariableIntValue("KIOSK_BENCH_STARTUP_PAIRS") : kDefaultPairs;
        QVERIFY2(pairs > 0, "KIOSK_BENCH_STARTUP_PAIRS needs a number above 0");
        QList<Samples> kioskSamples(kiosks.size());
        Samples minimalSamples;
        for (int pair = 0; pair < pairs; ++pair) {
            // Every kiosk is paired with the minimal window; the order turns round each time,
            // so that neither always starts on a machine the other has just warmed.
            QList<const Program*> order;
            for (const Program& kiosk : kiosks) order << &kiosk;
            order.insert(pair % 2 ? order.size() : 0, &minimal);
            for (const Program* program : order) {
                QString failure;
                const std::optional<Sample> sample = startOnce(*program, &failure);
                QVERIFY2(sample, qPrintable(failure));
                Samples& into = program == &minimal ? minimalSamples : kioskSamples[program - kiosks.constData()];
                into.ms << sample->firstFrameMs;
                into.firstKiB << sample->firstResidentKiB;
                into.secondKiB << sample->secondResidentKiB;
                into.peakKiB << sample->peakResidentKiB;
            }
        }
        QDir(folders).removeRecursively();
        QVERIFY(minimum(minimalSamples.ms) > 0 && minimum(minimalSamples.firstKiB) > 0 && minimum(minimalSamples.secondKiB) > 0 &&
                minimum(minimalSamples.peakKiB) > 0);

        qInfo("cold start to the attract screen's first frame with its picture, and resident memory (VmRSS) after it; %d pairs:", pairs);
        for (qsizetype i = 0; i < kiosks.size(); ++i) report(kiosks.at(i).name, kioskSamples.at(i));
        report(minimal.name, minimalSamples);
        for (qsizetype i = 0; i < kiosks.size(); ++i) compare(kiosks.at(i).name, kioskSamples.at(i), minimalSamples);
        qInfo("load average %s at the end", qPrintable(loadAverage()));
    }
};

int main(int argc, char* argv[]) {
    // The setup and the starts take longer than QtTest's watchdog lets a test function run.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    QGuiApplication app(argc, argv);
    // The setup files the kiosk's preferences and keyring entries where the kiosk looks for them.
    KioskStartup::nameTheApplication();
    StartupBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_startup.moc"
