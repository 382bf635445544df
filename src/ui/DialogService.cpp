#include "ui/DialogService.h"

#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "state/LanguageProvider.h"
#include "ui/KioskScreens.h"

#include <QPointer>

QCoro::Task<void> DialogService::showConfirmationDialog(QString message, std::function<void()> onYes) {
    RouteSpec spec;
    spec.source = KioskScreens::qml(QStringLiteral("dialogs/ConfirmationDialog.qml"));
    spec.kind = RouteKind::Dialog;
    spec.dismissible = true;
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    spec.properties = {
        {QStringLiteral("header"), texts.attention},
        {QStringLiteral("message"), message},
        {QStringLiteral("noText"), texts.no},
        {QStringLiteral("yesText"), texts.yes},
    };
    RouteHandle* route = GVariables::navigator().open(std::move(spec));
    QObject::connect(route, &RouteHandle::triggered, route, [onYes = std::move(onYes)](const QString& action) {
        if (action == QLatin1String("yes") && onYes) onYes();
    });
    co_await route->closed();
}
