/*
 * Lists the shared state holders by name, with a lookup for each, and registers the QML types that
 * expose them. The first instance() call builds the one list. registerAll() does not walk that
 * list but hands over to KioskScreens, so an entry added here does not by itself make a holder
 * reachable from QML.
 */
#include "app/ApplicationProvider.h"

#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/MenuNavigationProvier.h"
#include "state/PaymentProvider.h"
#include "state/ScreenProvider.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"
#include "ui/KioskScreens.h"


ApplicationProvider& ApplicationProvider::instance() {
    static ApplicationProvider provider;
    return provider;
}

ApplicationProvider::ApplicationProvider() {
    // Filling the list creates no holder, since a lambda reads GVariables only when it is called.
    // A lookup made after GVariables::clear() therefore gives the current holder, not a dangling
    // pointer.
    m_providers = {
        {QStringLiteral("LanguageProvider"), [] { return static_cast<QObject*>(&GVariables::languageProvider()); }},
        {QStringLiteral("BasketProvider"), [] { return static_cast<QObject*>(&GVariables::basketProvider()); }},
        {QStringLiteral("MenuNavigationProvier"), [] { return static_cast<QObject*>(&GVariables::menuNavigationProvier()); }},
        {QStringLiteral("SettingProvider"), [] { return static_cast<QObject*>(&GVariables::settingProvider()); }},
        {QStringLiteral("SignalStatusProvider"), [] { return static_cast<QObject*>(&GVariables::signalStatusProvider()); }},
        {QStringLiteral("ScreenProvider"), [] { return static_cast<QObject*>(&GVariables::screenProvider()); }},
        {QStringLiteral("PaymentProvider"), [] { return static_cast<QObject*>(&GVariables::paymentProvider()); }},
        {QStringLiteral("Navigation"), [] { return static_cast<QObject*>(&GVariables::navigator()); }},
    };
}

void ApplicationProvider::registerAll() const {
    // The holders are singletons of the module "Kiosk" (app/QmlSingletons.h); the module's
    // registrations are linked in with the screens' entry points.
    KioskScreens::registerTypes(nullptr);
}
