#include "ui/KioskScreens.h"

#include "app/GVariables.h"
#include "app/RootView.h"
#include "models/Ads.h"
#include "ui/AppBarLogoModel.h"
#include "ui/CustomTextStyles.h"
#include "ui/GColors.h"
#include "ui/GetToast.h"
#include "ui/HomeAdsViewModel.h"
#include "ui/MainScreenTypes.h"
#include "ui/MediaPaths.h"
#include "ui/ScreenMetrics.h"
#include "ui/SettingsViewModel.h"
#include "ui/SplashViewModel.h"

#include <QGuiApplication>
#include <QQmlEngine>

namespace {

// A singleton of module Kiosk that the registry (or the process) owns, never the engine.
template <typename T>
void registerOwned(const char* name, std::function<T*()> lookup) {
    qmlRegisterSingletonType<T>("Kiosk", 1, 0, name, [lookup](QQmlEngine*, QJSEngine*) -> QObject* {
        T* object = lookup();
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}

}  // namespace

void KioskScreens::registerTypes(RootView* root) {
    if (root) qmlRegisterSingletonInstance<RootView>("Kiosk", 1, 0, "RootView", root);
    // Every text of the interface is set in Inter unless a style says otherwise.
    QFont font = QGuiApplication::font();
    font.setFamily(CustomTextStyles::family());
    QGuiApplication::setFont(font);

    qmlRegisterType<AppBarLogoModel>("Kiosk", 1, 0, "AppBarLogoModel");
    registerOwned<ScreenMetrics>("Metrics", [] { return &ScreenMetrics::instance(); });
    registerOwned<CustomTextStyles>("TextStyles", [] { return &GVariables::textStyles(); });
    registerOwned<MediaPaths>("MediaPaths", [] { return &GVariables::mediaPaths(); });
    registerOwned<GetToast>("Toasts", [] { return &GVariables::toasts(); });
    registerOwned<GColors>("GColors", [] {
        static GColors* colors = new GColors;
        return colors;
    });

    qmlRegisterType<SettingsViewModel>("Kiosk", 1, 0, "SettingsViewModel");
    qmlRegisterType<SplashViewModel>("Kiosk", 1, 0, "SplashViewModel");
    qmlRegisterType<HomeAdsViewModel>("Kiosk", 1, 0, "HomeAdsViewModel");
    qmlRegisterUncreatableType<SettingsFormField>("Kiosk", 1, 0, "SettingsFormField", QStringLiteral("a field of the settings form"));

    registerMainScreenTypes();
}

QUrl KioskScreens::qml(const QString& relativePath) {
    return QUrl(QStringLiteral("qrc:/src/ui/qml/") + relativePath);
}

RouteSpec KioskScreens::splashScreen() {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("pages/SplashScreen.qml"));
    return routeSpec;
}

RouteSpec KioskScreens::startUpScreen() {
    RouteSpec routeSpec = splashScreen();
    routeSpec.properties.insert(QStringLiteral("startsKiosk"), true);
    return routeSpec;
}

RouteSpec KioskScreens::attractScreen() {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("pages/HomeAdsView.qml"));
    return routeSpec;
}

RouteSpec KioskScreens::homeAdsView(const QList<Ads>& ads) {
    RouteSpec routeSpec = attractScreen();
    QVariantList pictures;
    for (const Ads& ad : ads) {
        const QString path = ad.savedPath.value_or(QString());
        pictures.append(QVariantMap{{QStringLiteral("id"), ad.id ? QVariant(*ad.id) : QVariant()},
                                    {QStringLiteral("savedPath"), path},
                                    {QStringLiteral("picture"), path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path)}});
    }
    routeSpec.properties.insert(QStringLiteral("ads"), pictures);
    return routeSpec;
}

RouteSpec KioskScreens::settingsScreen(bool closable, bool firstSetup) {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("pages/SettingsScreen.qml"));
    routeSpec.properties = {{QStringLiteral("closable"), closable}, {QStringLiteral("firstSetup"), firstSetup}};
    return routeSpec;
}

RouteSpec KioskScreens::basketSheet() {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("basket/BasketSheet.qml"));
    routeSpec.kind = RouteKind::BottomSheet;
    routeSpec.dismissible = true;
    // The sheet carries the main screen's bottom bar and terminal-offline tag.
    routeSpec.properties = {{QStringLiteral("bottomBarSource"), qml(QStringLiteral("controls/CustomBottomNavigationBar.qml"))},
                            {QStringLiteral("offlineTagSource"), qml(QStringLiteral("controls/TerminalOfflineTagWidget.qml"))}};
    return routeSpec;
}

RouteSpec KioskScreens::orderStartSheet(const QString& name) {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("sheets/OrderStartSheet.qml"));
    routeSpec.kind = RouteKind::BottomSheet;
    routeSpec.dismissible = true;
    routeSpec.properties = {{QStringLiteral("objectName"), name}};
    return routeSpec;
}

RouteSpec KioskScreens::mainScreen() {
    RouteSpec routeSpec;
    routeSpec.source = qml(QStringLiteral("pages/MainScreen.qml"));
    return routeSpec;
}
