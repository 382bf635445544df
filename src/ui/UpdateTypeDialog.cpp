/*
 * Offers a choice between a full update and one without media when settings are already stored,
 * and starts the full check at once when they are not. The coroutine ends when the dialog's route
 * closes, while the choice itself runs as a detached task started from the route's signal.
 */
#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "state/LanguageProvider.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/SettingsViewModel.h"

#include <QPointer>

// The choice of update type before a settings download.
QCoro::Task<void> DialogService::showUpdateDbType(SettingsViewModel* screen) {
    const QPointer<SettingsViewModel> target(screen);
    bool settingsExist = false;
    try {
        settingsExist = co_await SettingsViewModel::getSettingFromDb();
    } catch (...) {
        co_return;  // logged by the read
    }
    // The screen may have been destroyed during the database read, which leaves the QPointer null.
    if (!target) co_return;
    if (!settingsExist) {
        co_await target->checkValidate(true);
        co_return;
    }
    const CurrentLanguageModel& t = GVariables::languageProvider().currentLanguage();
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(QStringLiteral("dialogs/UpdateTypeDialog.qml"));
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = true;
    routeSpec.properties = {{QStringLiteral("title"), t.chooseUpdateType},
                            {QStringLiteral("fullUpdateText"), t.fullUpdate},
                            {QStringLiteral("withoutMediaText"), t.updateWithoutMedia}};
    RouteHandle* route = openRoute(std::move(routeSpec));
    // With the route as context object, the connection ends with the route the handler captures.
    QObject::connect(route, &RouteHandle::triggered, route, [route, target](const QString& action) {
        const bool full = action == QLatin1String("fullUpdate");
        // An action with another name leaves the dialog open.
        if (!full && action != QLatin1String("withoutMedia")) return;
        route->close();
        if (target) detached(target->checkValidate(full), QStringLiteral("Check Validate (DB Update)"));
    });
    co_await route->closed();
}
