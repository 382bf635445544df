#include "core/Functions.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "state/LanguageProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/PinScreen.h"
#include "core/Detached.h"

// The staff PIN dialog. A tap outside closes it; a correct PIN closes it and then opens the
// settings screen, or, when the pad may close the application, asks whether to.
QCoro::Task<void> DialogService::showPinScreenDialog(bool canExit) {
    auto* pad = new PinScreen(canExit);
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(QStringLiteral("dialogs/PinScreenDialog.qml"));
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = true;
    routeSpec.properties = {{QStringLiteral("pad"), QVariant::fromValue<QObject*>(pad)}};
    RouteHandle* route = openRoute(std::move(routeSpec));
    pad->setParent(route);
    // Queued: the key press that ran the check finishes before its dialog goes.
    QObject::connect(
        pad, &PinScreen::accepted, route,
        [route, canExit] {
            if (route->isClosed()) return;
            route->close();
            if (!canExit) {
                GVariables::navigator().open(KioskScreens::settingsScreen(true, false));
                return;
            }
            detached(GVariables::dialogService().showConfirmationDialog(
                         GVariables::languageProvider().currentLanguage().appWillCloseDoYouWantToContinue,
                         [] { GVariables::functions().exitApp(); }),
                     QStringLiteral("Pin Screen"));
        },
        Qt::QueuedConnection);
    co_await route->closed();
}
