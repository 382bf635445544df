// How long the Release kiosk takes from a cold start to the first frame of its attract screen
// with the advertisement drawn, and its resident memory one second later, next to a minimal
// Qt Quick window (one picture at screen size, one label) measured the same way in the same
// run; 8 starts each, alternating.
//
// The kiosk is a configured one: the demo restaurant's first setup is done once, in this
// process, against kiosk-demo-peers (which keep running, so every start finds its peers), and
// its preferences, database and pictures are kept; each start then gets a fresh copy of them
// at the same place, without any cache (no QML cache from an earlier run), and a home of its
// own. The secure records stay in the session's scratch keyring. The time runs from starting
// the process to the line it writes once a frame showing the attract screen's picture is
// drawn (the smoke mode's second line; its first line comes with the splash page).
// Prints medians and minima, and each ratio kiosk/minimal next to its goal.
//
// Run: scripts/bench runs it offscreen and then on a real X11 window (a fresh Xvfb of
// 1080x1920 through scripts/on-x11, platform xcb), each inside a private D-Bus session with a
// scratch keyring; the kiosk and the minimal window take the platform this program runs on.
#include "DemoPeersProcess.h"
#include "DemoPictures.h"
#include "KioskRig.h"
#include "ScratchFolders.h"
#include "SettingsInEnvironment.h"
#include "app/KioskStartup.h"
#include "app/StartupSmoke.h"
#include "core/GVariables.h"
#include "core/SecureStorage.h"
#include "ui/KioskScreens.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

constexpr int kRuns = 8;
constexpr int kDrawBoundMs = 60000;
constexpr int kSettleMs = 1000;
constexpr double kFrameGoal = 1.3;
constexpr double kResidentGoal = 1.5;

struct Program {
    const char* name;
    QString path;
    QStringList arguments;
    QByteArray drawnLine;
    // Where the start finds its folders; null for none of its own.
    std::function<bool(QProcessEnvironment&, QString*)> prepare;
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

template <typename T>
double minimum(const QList<T>& values) {
    return double(*std::min_element(values.cbegin(), values.cend()));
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
                           .arg(QLatin1String(program.name))
                           .arg(kDrawBoundMs)
                           .arg(process.errorString(), QString::fromUtf8(output));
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
    void coldStartOfAConfiguredKioskNextToAMinimalWindow() {
        // The setup writes the kiosk's own keyring entries: only into a scratch keyring.
        REQUIRE_PRIVATE_KEYRING();
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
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
        {
            KioskRig kiosk;
            // Under the name the kiosk itself reads its secure records by.
            GVariables::install<SecureStorage>(std::make_unique<SecureStorage>(SecureStorage::defaultService()));
            QVERIFY2(kiosk.open(), kiosk.why());
            QVERIFY2(kiosk.firstSetup(), kiosk.why());
            QVERIFY2(kiosk.waitUntilSettled(), kiosk.why());
            // What the setup still writes after the attract screen shows.
            KioskRig::wait(2000);
            folders = QFileInfo(qEnvironmentVariable("XDG_DATA_HOME")).absolutePath();
            QVERIFY2(copyFolder(folders, configured), "the configured kiosk's folders could not be copied");
        }
        QDir(QDir(configured).filePath(QStringLiteral("XDG_CACHE_HOME"))).removeRecursively();
        int files = 0, pictures = 0;
        for (QDirIterator it(configured, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) {
            ++files;
            if (it.filePath().endsWith(QLatin1String(".png")) || it.filePath().endsWith(QLatin1String(".jpg"))) ++pictures;
        }
        qInfo("configured kiosk: %d files, %d of them pictures", files, pictures);
        QVERIFY2(pictures > 0, "the first setup downloaded no pictures");

        const Program kiosk{"kiosk",
                            QStringLiteral(KIOSK_APP_PATH),
                            {QStringLiteral("--smoke"), QStringLiteral("--smoke-hold-ms"), QString::number(kDrawBoundMs)},
                            QByteArray(StartupSmoke::picturesDrawnLine) + " (" + KioskScreens::qml(QStringLiteral("pages/HomeAdsView.qml")).toString().toUtf8() + ')',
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

        // The attract screen's first advertisement, drawn at the screen's size.
        const QString picture = kept.filePath(QStringLiteral("advert.png"));
        QFile pictureFile(picture);
        QVERIFY(pictureFile.open(QIODevice::WriteOnly));
        pictureFile.write(DemoPictures::advert(DemoPictures::Food::Burger, QColor(0xE7, 0x6F, 0x51), QStringLiteral("Fresh burgers, made to order"),
                                               QStringLiteral("Tap the screen to start your order"), QSize(1080, 1920)));
        pictureFile.close();
        const Program minimal{"minimal", QStringLiteral(KIOSK_MINIMAL_PATH), {picture}, QByteArray("minimal window: first frame drawn"), {}};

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
        QDir(folders).removeRecursively();
        QVERIFY(minimum(minimalMs) > 0 && minimum(minimalKiB) > 0);

        qInfo("cold start to the attract screen's first frame with its picture, %d starts each:", kRuns);
        qInfo("  kiosk   median %.0f ms, min %.0f ms", median(kioskMs), minimum(kioskMs));
        qInfo("  minimal median %.0f ms, min %.0f ms", median(minimalMs), minimum(minimalMs));
        qInfo("  kiosk/minimal: median %.2fx, min %.2fx (goal: at most %.1fx, both)", median(kioskMs) / median(minimalMs),
              minimum(kioskMs) / minimum(minimalMs), kFrameGoal);
        qInfo("resident memory 1 s later (VmRSS):");
        qInfo("  kiosk   median %.1f MB, min %.1f MB", median(kioskKiB) / 1024, minimum(kioskKiB) / 1024);
        qInfo("  minimal median %.1f MB, min %.1f MB", median(minimalKiB) / 1024, minimum(minimalKiB) / 1024);
        qInfo("  kiosk/minimal: median %.2fx (goal: at most %.1fx)", median(kioskKiB) / median(minimalKiB), kResidentGoal);
    }
};

int main(int argc, char* argv[]) {
    // The setup and sixteen starts take longer than QtTest's watchdog lets a test function run.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "1800000");
    QGuiApplication app(argc, argv);
    // The setup files the kiosk's preferences and keyring entries where the kiosk looks for them.
    KioskStartup::nameTheApplication();
    StartupBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_startup.moc"
