#include "TestMain.h"

#include <QGuiApplication>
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
    return failures == 0 ? 0 : 1;
}
