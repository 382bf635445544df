#pragma once

#include "core/RouteHandle.h"

#include <QList>

struct Ads;

class QObject;
class QQmlEngine;

// The screens' entry points: the QML types the screens use and the routes of the pages
// that C++ opens.
class KioskScreens {
public:
    // The root view (the app's window content) is kept for the QML singleton "RootView": the
    // one registered last, so every window of a run (a test opens several) reaches it alive.
    static void registerTypes(QObject* root);
    static QObject* registeredRoot();
    static QUrl qml(const QString& relativePath);  // "pages/SplashScreen.qml" -> qrc URL
    // The screens have no file-selector variants: the selector an application engine adds
    // with its first load, which looks on disk for a variant folder of every address an item
    // names (each card's picture too), is taken off. Called once that first load is done.
    static void dropFileSelector(QQmlEngine& engine);

    // The splash picture alone.
    static RouteSpec splashScreen();
    // The splash screen running the kiosk's start-up (the settings and first page, and the
    // message-server check): the first page of a run and of every restart after a full
    // synchronisation.
    static RouteSpec startUpScreen();
    // The attract screen, the first page of every new customer.
    static RouteSpec attractScreen();
    // The attract screen showing these advertisements (property "ads": each one's id, saved
    // path and the picture's URL, empty without a saved path).
    static RouteSpec homeAdsView(const QList<Ads>& ads);

    // The staff settings page: `closable` makes its close icon work; on `firstSetup` Close App
    // asks for a confirmation only, otherwise for the staff PIN.
    static RouteSpec settingsScreen(bool closable, bool firstSetup);
    // The basket sheet, a bottom sheet a tap above closes; its opener adds the page's model.
    static RouteSpec basketSheet();
    // A sheet of the order start over the whole screen, dismissible, under this objectName;
    // its opener adds the title and the buttons.
    static RouteSpec orderStartSheet(const QString& name);

    // The ordering page: the menu with its bars and the basket button.
    static RouteSpec mainScreen();
};
