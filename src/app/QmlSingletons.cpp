/*
 * Hands the kiosk's long-lived C++ objects to QML, one create() per singleton. Nearly all fetch a
 * reference from GVariables and pass it through owned(), so the engine that asked won't delete an
 * object others still use. The root view is looked up instead, and may be absent.
 */
#include "app/QmlSingletons.h"

#include "core/GVariables.h"
#include "ui/AssetPictures.h"
#include "ui/KioskScreens.h"
#include "ui/SavedPictures.h"

// Null when no root is registered or the registered one is not a RootView, as qobject_cast gives
// null for both.
RootView* QmlSingletons::root() { return qobject_cast<RootView*>(KioskScreens::registeredRoot()); }

using QmlSingletons::owned;

LanguageProvider* LanguageProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::languageProvider()); }
BasketProvider* BasketProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::basketProvider()); }
MenuNavigationProvier* MenuNavigationProvierSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::menuNavigationProvier()); }
SettingProvider* SettingProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::settingProvider()); }
SignalStatusProvider* SignalStatusProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::signalStatusProvider()); }
ScreenProvider* ScreenProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::screenProvider()); }
PaymentProvider* PaymentProviderSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::paymentProvider()); }
NavigationService* NavigationSingleton::create(QQmlEngine* engine, QJSEngine*) {
    // Every engine that draws the route stack reads it first: the pictures its screens name
    // through the kiosk's providers load there, whichever screen comes first.
    AssetPictures::provideTo(engine);
    // Both picture sources must be in place before the navigator is returned, since its routes
    // lead to screens that load pictures.
    SavedPictures::provideTo(engine);
    return owned(GVariables::navigator());
}

RootView* RootViewSingleton::create(QQmlEngine*, QJSEngine*) {
    RootView* root = QmlSingletons::root();
    // Ownership is set here rather than by owned(), which takes a reference and so can't stand for
    // a missing root; QML then gets null.
    if (root) QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    return root;
}

ScreenMetrics* MetricsSingleton::create(QQmlEngine*, QJSEngine*) { return owned(ScreenMetrics::instance()); }
CustomTextStyles* TextStylesSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::textStyles()); }
MediaPaths* MediaPathsSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::mediaPaths()); }
GetToast* ToastsSingleton::create(QQmlEngine*, QJSEngine*) { return owned(GVariables::toasts()); }
