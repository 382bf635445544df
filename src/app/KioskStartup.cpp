/*
 * Carries the process from its arguments to its exit code. The application is named first, the
 * smoke request is checked next, and only then is a shell opened over the root view that fits the
 * platform profile. A bad request or a failed opening gives 1 without entering the event loop.
 */
#include "app/KioskStartup.h"

#include "core/GVariables.h"
#include "app/KioskShell.h"
#include "platform/PlatformProfile.h"
#include "app/RootView.h"
#include "app/StartupSmoke.h"

#include <QGuiApplication>

namespace {

int runWindow(StartupSmoke* smoke) {
    std::unique_ptr<RootView> root;
    if (platformProfile() == PlatformProfile::Desktop)
        root = std::make_unique<WindowsMain>();
    else
        root = std::make_unique<AndroidMain>();
    // Declared after the root view it refers to, so it is destroyed before it.
    KioskShell shell(*root);
    QString error;
    if (!shell.open(&error, smoke)) {
        qCritical().noquote() << error;
        return 1;
    }
    return QGuiApplication::exec();
}

}  // namespace

void KioskStartup::nameTheApplication() {
    QGuiApplication::setOrganizationName(QStringLiteral("Plomet"));
    QGuiApplication::setApplicationName(QStringLiteral("Kiosk"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
}

int KioskStartup::run(QGuiApplication& app) {
    nameTheApplication();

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
    // The shell and root view are already destroyed here, so neither outlives the shared state
    // cleared next.
    smoke.reset();
    GVariables::clear();
    return code;
}
