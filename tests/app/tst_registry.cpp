/*
 * These tests fix how GVariables, the registry of shared objects, hands out, creates and drops
 * what it holds. Reads must give the same object, an installed double must replace the real
 * service, and a holder must not exist before something asks for it. The last two cases follow
 * coroutines: one waits on a route while the registry is cleared, the other fails after being
 * detached and must end up in the log. A TestWorld stands at the start of each case, before the
 * first registry read.
 */
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "state/SettingProvider.h"
#include "models/PaymentTypes.h"
#include "payment/ccv/CCVPaymentService.h"
#include "payment/dojo/DojoPaymentService.h"
#include "payment/ingenico/IngenicoPaymentService.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "core/Detached.h"
#include "util/AppError.h"

#include <QTest>

namespace {
QCoro::Task<void> failing() {
    throw AppError(QStringLiteral("broken step"));
    // Never reached, but it makes the function a coroutine. The exception is then kept in the
    // returned task; in a plain function it would leave the call itself, before detached got a
    // task.
    co_return;
}
}  // namespace

class RegistryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoReadsGiveOneObject() {
        TestWorld world;
        // The addresses are compared, so two equal but separate objects would fail.
        QCOMPARE(&GVariables::navigator(), &GVariables::navigator());
        QCOMPARE(&GVariables::settingProvider(), &GVariables::settingProvider());
        QCOMPARE(&GVariables::logService(), &GVariables::logService());
    }

    void anInstalledDoubleServesEveryRead() {
        TestWorld world;
        RecordingLogService* recording = &world.withLog().log();
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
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
        // Index 3 is SettingProvider in the list checked above, so a change of that order must be
        // followed here. The exists check before it shows that listing the providers creates
        // nothing.
        providers.at(3).lookup();
        QVERIFY(GVariables::exists<SettingProvider>());
    }

    // Each card kind is served by the registry's client of that kind; cash by none.
    void eachCardKindHasItsOwnTerminal() {
        TestWorld world;
        world.withLog();
        PaymentTypes dojo;
        dojo.paymentKind = PaymentTypeEnum::dojo;
        dojo.customData = Json{{"Address", "http://127.0.0.1:9"}, {"Token", "key"}};
        GVariables::settingProvider().setPaymentType(dojo);
        QCOMPARE(GVariables::cardTerminal(PaymentTypeEnum::ccv), static_cast<CardTerminal*>(&GVariables::ccvPaymentService()));
        QCOMPARE(GVariables::cardTerminal(PaymentTypeEnum::dojo), static_cast<CardTerminal*>(&GVariables::dojoPaymentService()));
        QCOMPARE(GVariables::cardTerminal(PaymentTypeEnum::worldlineTim),
                 static_cast<CardTerminal*>(&GVariables::worldLineTimPaymentService()));
        QCOMPARE(GVariables::cardTerminal(PaymentTypeEnum::ingenico), static_cast<CardTerminal*>(&GVariables::ingenicoPaymentService()));
        QCOMPARE(GVariables::cardTerminal(PaymentTypeEnum::cash), nullptr);
    }

    // At the end the flows waiting on a route end first, while the holders and services they
    // hold are all still there (here a holder made after the stack, so dropped before it).
    void clearingTheRegistryEndsTheWaitingFlowsBeforeAnyServiceGoes() {
        TestWorld world;
        GVariables::navigator();
        GVariables::settingProvider();
        RouteSpec dialog;
        dialog.source = QUrl(QStringLiteral("qrc:/confirm"));
        dialog.kind = RouteKind::Dialog;
        bool ended = false;
        // The lambda captures by reference and its coroutine reads those captures after resuming,
        // so flow, dialog and ended must outlive the task. They do, being declared before it.
        auto flow = [&]() -> QCoro::Task<void> {
            SettingProvider& held = GVariables::settingProvider();
            try {
                co_await GVariables::navigator().push(dialog);
            } catch (const RouteStackGone&) {
            }
            // Runs only once the clear has resumed the flow through RouteStackGone. It writes
            // through a reference taken before the wait, so the provider must still be alive at
            // this moment.
            held.setInAdOrHome(true);
            ended = true;
        };
        // The task starts at once and runs to the push, where it stays suspended; ended is
        // therefore still false on the next line.
        QCoro::Task<void> waiting = flow();
        QVERIFY(!ended);
        GVariables::clear();
        QVERIFY(ended);
        QVERIFY(waiting.isReady());
        QVERIFY(!GVariables::exists<SettingProvider>());
    }

    void aDetachedFailureIsLoggedUnderItsStage() {
        TestWorld world;
        RecordingLogService* recording = &world.withLog().log();
        detached(failing(), QStringLiteral("Some Step"));
        // The task fails before it ever suspends, so the event is there as soon as detached
        // returns, with no event loop turned.
        QCOMPARE(recording->events.size(), 1);
        QCOMPARE(recording->events.first().stage, QStringLiteral("Some Step"));
        QCOMPARE(recording->events.first().error, std::optional<QString>(QStringLiteral("broken step")));
    }
};

KIOSK_TEST(RegistryTest)
#include "tst_registry.moc"
