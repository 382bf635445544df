// The first setup of a kiosk: the full synchronisation that the settings screen starts, with
// every picture, against the demo restaurant's peers (kiosk-demo-peers, a process of its own,
// so that their work is not counted as the kiosk's). Once with the restaurant's 31 products and
// once with a menu of 2,400 products, a picture each. Measured from the tap on "Download
// Settings From Web" until the attract screen shows: wall time, the CPU time of the kiosk's
// process (every thread: the renderer's too) and of its main thread, and the frames the window
// drew meanwhile. Target: the large setup within 10x the small one (the menu is 77x larger).
// Run: scripts/bench; on a real X11 window: xvfb-run -s "-screen 0 1080x1920x24"
// build/release/bench/bench_sync -platform xcb. KIOSK_BENCH_SYNC_ROUNDS sets the rounds of the
// small setup (3), KIOSK_BENCH_SYNC_PRODUCTS the large menu's size.
#include "DemoPeersProcess.h"
#include "KioskRig.h"
#include "SettingsInEnvironment.h"
#include "core/GVariables.h"
#include "state/SettingProvider.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <map>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU time of another process so far (Linux), 0 where it cannot be read.
double processCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

int fromEnvironment(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

struct Setup {
    double wallSeconds = -1;
    double cpuSeconds = 0;
    double mainThreadCpuSeconds = 0;
    double peersCpuSeconds = 0;
    int frames = 0;
    // Wall seconds from the tap to the start of each step of the synchronisation (1 to 13).
    std::map<int, double> stepStarts;
};

Setup median(std::vector<Setup> setups) {
    std::sort(setups.begin(), setups.end(), [](const Setup& a, const Setup& b) { return a.wallSeconds < b.wallSeconds; });
    return setups.at(setups.size() / 2);
}

}  // namespace

class SyncBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstSetupOfASmallAndALargeMenu() {
        const int rounds = fromEnvironment("KIOSK_BENCH_SYNC_ROUNDS", 3);
        const int large = fromEnvironment("KIOSK_BENCH_SYNC_PRODUCTS", 2400);
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
        std::vector<Setup> small;
        for (int round = 0; round < rounds; ++round) {
            small.push_back(firstSetup(31));
            if (QTest::currentTestFailed()) return;
        }
        const Setup big = firstSetup(large);
        if (QTest::currentTestFailed()) return;
        const Setup base = median(small);
        const auto line = [](int products, const Setup& s) {
            qInfo("first setup, %d products: %.1f s wall, %.1f s CPU (%.1f s on the main thread), %d frames drawn (%.1f a second); "
                  "the peers' CPU %.1f s",
                  products, s.wallSeconds, s.cpuSeconds, s.mainThreadCpuSeconds, s.frames, s.frames / std::max(s.wallSeconds, 0.001),
                  s.peersCpuSeconds);
        };
        line(31, base);
        line(large, big);
        const auto steps = [](int products, const Setup& s) {
            QString text;
            for (auto it = s.stepStarts.begin(); it != s.stepStarts.end(); ++it) {
                const auto next = std::next(it);
                const double end = next == s.stepStarts.end() ? s.wallSeconds : next->second;
                text += QStringLiteral(" %1: %2 s;").arg(it->first).arg(end - it->second, 0, 'f', 2);
            }
            qInfo("first setup, %d products, time in each step:%s", products, qPrintable(text));
        };
        steps(31, base);
        steps(large, big);
        qInfo("first setup, %d over 31 products: %.2fx wall, %.2fx CPU (target: at most 10x wall)", large,
              big.wallSeconds / std::max(base.wallSeconds, 0.001), big.cpuSeconds / std::max(base.cpuSeconds, 0.001));
    }

private:
    // One kiosk from nothing through its first setup against peers serving that many products.
    Setup firstSetup(int products) {
#define STEP(done)                                                    \
    do {                                                              \
        if (!(done)) {                                                \
            QTest::qFail(kiosk.why(), __FILE__, __LINE__);            \
            return setup;                                             \
        }                                                             \
    } while (false)
        Setup setup;
        DemoPeersProcess peers;
        if (!peers.start({QStringLiteral("--products"), QString::number(products)}, 600000)) {
            QTest::qFail("the demo peers did not start", __FILE__, __LINE__);
            return setup;
        }
        SettingsInEnvironment settings({});
        settings.addVariables(peers.settings);
        KioskRig kiosk;
        STEP(kiosk.open());
        STEP(kiosk.waitForPage(QStringLiteral("SettingsScreen")) && kiosk.tap(QStringLiteral("demoMenuButton")));
        STEP(kiosk.waitUntil(
            [&kiosk] {
                return !kiosk.text(QStringLiteral("settingsField_messageServerAddress"), QStringLiteral("settingsInput_messageServerAddress")).isEmpty();
            },
            QStringLiteral("the demo account in the form")));
        STEP(kiosk.waitFor(QStringLiteral("downloadSettingsButton")) && kiosk.waitUntilSettled());
        QQuickItem* button = kiosk.item(QStringLiteral("downloadSettingsButton"));
        KioskRig::bringIntoView(button);
        KioskRig::wait(100);
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();

        int frames = 0;
        QObject frameWatch;  // a count queued from the render thread dies with this setup
        const QMetaObject::Connection counting =
            connect(kiosk.window(), &QQuickWindow::frameSwapped, &frameWatch, [&frames] { ++frames; });
        QElapsedTimer clock;
        const double cpu = processCpuSeconds();
        const double mainCpu = threadCpuSeconds();
        const double peersCpu = processCpuSeconds(peers.program.processId());
        clock.start();
        SettingProvider& progress = GVariables::settingProvider();
        QObject stepWatch;  // ends the watch with this setup, whichever way it returns
        connect(&progress, &SettingProvider::changed, &stepWatch, [&] {
            const int step = progress.currentDownload();
            if (step > 0 && !setup.stepStarts.count(step)) setup.stepStarts[step] = double(clock.nsecsElapsed()) / 1e9;
        });
        QTest::mouseClick(kiosk.window(), Qt::LeftButton, {}, centre);
        STEP(kiosk.waitForPage(QStringLiteral("HomeAdsView"), 1200000) && kiosk.waitFor(QStringLiteral("adsCarousel")));
        setup.wallSeconds = double(clock.nsecsElapsed()) / 1e9;
        setup.cpuSeconds = processCpuSeconds() - cpu;
        setup.mainThreadCpuSeconds = threadCpuSeconds() - mainCpu;
        setup.peersCpuSeconds = processCpuSeconds(peers.program.processId()) - peersCpu;
        disconnect(counting);
        setup.frames = frames;
        return setup;
#undef STEP
    }
};

int main(int argc, char* argv[]) {
    // A large first setup can take minutes: longer than QtTest's watchdog lets a test function run.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    QGuiApplication app(argc, argv);
    SyncBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_sync.moc"
