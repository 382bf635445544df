#include "ui/KioskScreens.h"

#include "app/RootView.h"

#include <QQmlEngine>

void KioskScreens::registerTypes(RootView* root) {
    if (root) qmlRegisterSingletonInstance<RootView>("Kiosk", 1, 0, "RootView", root);
}

QUrl KioskScreens::qml(const QString& relativePath) {
    return QUrl(QStringLiteral("qrc:/src/ui/qml/") + relativePath);
}

RouteSpec KioskScreens::splashScreen() {
    RouteSpec spec;
    spec.source = qml(QStringLiteral("pages/SplashScreen.qml"));
    return spec;
}
