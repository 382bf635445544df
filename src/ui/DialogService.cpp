#include "ui/DialogService.h"

#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "ui/KioskScreens.h"

#include <QPointer>

QCoro::Task<void> DialogService::showConfirmationDialog(QString message, std::function<void()> onYes) {
    RouteSpec spec;
    spec.source = KioskScreens::qml(QStringLiteral("dialogs/ConfirmationDialog.qml"));
    spec.kind = RouteKind::Dialog;
    spec.dismissible = true;
    spec.properties = {
        {QStringLiteral("header"), QStringLiteral("Attention!")},
        {QStringLiteral("message"), message},
        {QStringLiteral("noText"), QStringLiteral("No")},
        {QStringLiteral("yesText"), QStringLiteral("Yes")},
    };
    RouteHandle* route = GVariables::navigator().open(std::move(spec));
    QObject::connect(route, &RouteHandle::triggered, route, [onYes = std::move(onYes)](const QString& action) {
        if (action == QLatin1String("yes") && onYes) onYes();
    });
    co_await route->closed();
}
