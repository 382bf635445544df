#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "state/SettingProvider.h"
#include "core/Detached.h"
#include "util/AppError.h"

#include <QTest>

namespace {
QCoro::Task<void> failing() {
    throw AppError(QStringLiteral("broken step"));
    co_return;
}
}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoReadsGiveOneObject() {
        TestWorld world;
        QCOMPARE(&GVariables::navigator(), &GVariables::navigator());
        QCOMPARE(&GVariables::settingProvider(), &GVariables::settingProvider());
        QCOMPARE(&GVariables::logService(), &GVariables::logService());
    }

    void anInstalledDoubleServesEveryRead() {
        TestWorld world;
        RecordingLogService* recording = &world.withLog().log();
        QCOMPARE(&GVariables::logService(), static_cast<LogService*>(recording));
    }

    void holdersAreCreatedOnlyWhenFirstRead() {
        TestWorld world;
        const auto& providers = ApplicationProvider::instance().providers();
        QStringList names;
        for (const auto& p : providers) names << p.name;
        QCOMPARE(names, (QStringList{"LanguageProvider", "BasketProvider", "MenuNavigationProvier", "SettingProvider",
                                     "SignalStatusProvider", "ScreenProvider", "PaymentProvider", "Navigation"}));
        QVERIFY(!GVariables::exists<SettingProvider>());
        providers.at(3).lookup();
        QVERIFY(GVariables::exists<SettingProvider>());
    }

    void aDetachedFailureIsLoggedUnderItsStage() {
        TestWorld world;
        RecordingLogService* recording = &world.withLog().log();
        detached(failing(), QStringLiteral("Some Step"));
        QCOMPARE(recording->events.size(), 1);
        QCOMPARE(recording->events.first().stage, QStringLiteral("Some Step"));
        QCOMPARE(recording->events.first().error, std::optional<QString>(QStringLiteral("broken step")));
    }
};

KIOSK_TEST(RegistryTest)
#include "tst_registry.moc"
