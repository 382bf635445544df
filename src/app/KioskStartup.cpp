#include "app/KioskStartup.h"

#include "app/AppLocalizations.h"
#include "app/ApplicationProvider.h"
#include "app/GVariables.h"
#include "app/MyHttpOverrides.h"
#include "app/NavigationService.h"
#include "app/PlatformProfile.h"
#include "app/RootView.h"
#include "app/SPService.h"
#include "app/StartupSmoke.h"
#include "platform/KioskWindow.h"
#include "platform/PressObserver.h"
#include "ui/KioskScreens.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <qcoro/qcorotask.h>

namespace {

int runWindow(StartupSmoke* smoke) {
    auto engine = std::make_unique<QQmlApplicationEngine>();
    MyHttpOverrides::install(engine.get());

    try {
        waitForTask(GVariables::spService().init());
        const QLocale locale = AppLocalizations::isSupported(QLocale::system()) ? QLocale::system() : AppLocalizations::locales().constFirst();
        AppLocalizations(locale).load();
    } catch (const std::exception& e) {
        qCritical().noquote() << "The kiosk cannot start:" << AppError::textOf(e);
        return 1;
    }

    ApplicationProvider::instance().registerAll();
    std::unique_ptr<RootView> root;
    if (platformProfile() == PlatformProfile::Desktop)
        root = std::make_unique<WindowsMain>();
    else
        root = std::make_unique<AndroidMain>();
    KioskScreens::registerTypes(root.get());

    engine->load(QUrl(QStringLiteral("qrc:/src/ui/qml/Main.qml")));
    auto* window = engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    if (!window) {
        qCritical("The kiosk window could not be created");
        return 1;
    }
    if (smoke) smoke->watch(window, &GVariables::navigator());
    QTimer::singleShot(0, window, [window] { KioskWindow::setUp(window); });

    PressObserver presses;
    presses.watch(window);
    QObject::connect(&presses, &PressObserver::pressed, root.get(), &RootView::onPress);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, root.get(), &RootView::onLifecycleChanged);

    GVariables::navigator().open(KioskScreens::startUpScreen());
    root->start();
    const int code = QGuiApplication::exec();
    engine.reset();
    return code;
}

}  // namespace

int KioskStartup::run(QGuiApplication& app) {
    QGuiApplication::setOrganizationName(QStringLiteral("Plomet"));
    QGuiApplication::setApplicationName(QStringLiteral("Kiosk"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));

    const StartupSmoke::Request smokeRequest = StartupSmoke::requested(app.arguments());
    if (!smokeRequest.error.isEmpty()) {
        qCritical().noquote() << smokeRequest.error;
        return 1;
    }
    std::unique_ptr<StartupSmoke> smoke;
    if (smokeRequest.enabled) {
        smoke = std::make_unique<StartupSmoke>();
        smoke->holdMs = smokeRequest.holdMs;
    }

    const int code = runWindow(smoke.get());
    smoke.reset();
    GVariables::clear();
    return code;
}
