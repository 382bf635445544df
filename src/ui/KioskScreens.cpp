/*
 * Describes the kiosk's pages and sheets as RouteSpec values, each a QML address in the module's
 * resources with its starting properties, and prepares the application and engine for them. The
 * route functions open nothing: a caller may add properties and then passes the value on. Two
 * build on another, so a change to splashScreen or attractScreen reaches startUpScreen or
 * homeAdsView as well. A route's address also serves to recognise it: HomeAdsViewModel asks the
 * navigator whether it holds mainScreen().source.
 */
#include "ui/KioskScreens.h"

#include "ui/AdPictures.h"

#include "models/Ads.h"
#include "ui/CustomTextStyles.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>

// The module's registrations (generated from the QML_ELEMENT and QML_SINGLETON types): the
// reference keeps them in the program, the engine runs them on the first "import Kiosk".
void qml_register_types_Kiosk();

namespace {
// A QPointer turns null when its object is destroyed, so registeredRoot gives null, not a dangling
// pointer, after that and before the first registration.
QPointer<QObject>& lastRoot() {
    static QPointer<QObject> root;
    return root;
}
}  // namespace

QObject* KioskScreens::registeredRoot() { return lastRoot().data(); }

void KioskScreens::registerTypes(QObject* root) {
    // Only the address is taken; nothing is called here. Being volatile, the pointer cannot be
    // optimised away together with the reference it holds.
    static void (*volatile const linked)() = &qml_register_types_Kiosk;
    Q_UNUSED(linked);
    // A null root leaves the one registered earlier in place; the font below is set either way.
    if (root) lastRoot() = root;
    // Every text of the interface is set in Inter unless a style says otherwise.
    QFont font = QGuiApplication::font();
    font.setFamily(CustomTextStyles::family());
    QGuiApplication::setFont(font);
}

QUrl KioskScreens::qml(const QString& relativePath) {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kiosk/") + relativePath);
}

// urlInterceptors returns a list by value, so removing from the engine does not disturb the loop.
void KioskScreens::dropFileSelector(QQmlEngine& engine) {
    // The engine's only interceptor is its file selector: the screens add none.
    for (QQmlAbstractUrlInterceptor* interceptor : engine.urlInterceptors()) engine.removeUrlInterceptor(interceptor);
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
        // An advertisement without a saved path keeps its entry, with an empty path and an empty
        // URL, so the list matches ads in length and order.
        const QString path = ad.savedPath.value_or(QString());
        pictures.append(QVariantMap{{QStringLiteral("id"), ad.id ? QVariant(*ad.id) : QVariant()},
                                    {QStringLiteral("savedPath"), path},
                                    {QStringLiteral("picture"), path.isEmpty() ? QUrl() : AdPictures::address(path)}});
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

// An opener inserts its model into these properties, as the warm-up does with "basket"; assigning
// a new map would lose both addresses.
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
