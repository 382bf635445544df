#include "TestMain.h"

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
    int failures = 0;
    for (const Entry& entry : entries()) {
        std::unique_ptr<QObject> test = entry.make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    // A request still under way when the application goes leaves Qt's HTTP thread with work it
    // never frees, which the leak check reports: let the last ones end first (fire-and-forget
    // requests such as the hub's abort delete themselves when they finish).
    if (!QTest::qWaitFor([&app] { return app.findChildren<QNetworkReply*>().isEmpty(); }, 5000))
        qWarning("A request was still under way when the tests ended");
    return failures == 0 ? 0 : 1;
}
