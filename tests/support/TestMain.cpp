#include "TestMain.h"

#include "core/Detached.h"

#include <QGuiApplication>
#include <QNetworkReply>
#include <QTest>
#include <vector>

namespace {
struct Entry {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
}  // namespace

int TestMain::add(const char* name, std::function<std::unique_ptr<QObject>()> make) {
    entries().push_back({name, std::move(make)});
    return static_cast<int>(entries().size());
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("PlometTest"));
    QGuiApplication::setApplicationName(QStringLiteral("KioskTest"));
    // KIOSK_TEST_CLASSES (names, comma-separated) runs only those classes of the area.
    const QStringList only = qEnvironmentVariable("KIOSK_TEST_CLASSES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    int failures = 0;
    int ran = 0;
    for (const Entry& entry : entries()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(entry.name))) continue;
        ++ran;
        std::unique_ptr<QObject> test = entry.make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    // A request still under way when the application goes leaves Qt's HTTP thread with work it
    // never frees, which the leak check reports: let the last ones end first (fire-and-forget
    // requests such as the hub's abort delete themselves when they finish). Tasks that nobody
    // waits for (a warm-up, a wait on a window that has gone) end here too, and what was left to
    // be deleted later is deleted, so a class run alone ends as clean as one run among others.
    if (!QTest::qWaitFor([&app] { return app.findChildren<QNetworkReply*>().isEmpty(); }, TestWait::boundMs))
        qWarning("A request was still under way when the tests ended");
    if (!QTest::qWaitFor([] { return detachedTasksRunning() == 0; }, TestWait::boundMs))
        qWarning("A detached task was still under way when the tests ended");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (ran == 0) {
        qWarning("No test class of this area is named %s", qPrintable(only.join(QLatin1Char(','))));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
