/*
 * Declares what the QML module can name as singletons. Each struct is never a QML object itself:
 * it attaches a QML name to an existing C++ class and supplies the create() that the engine calls
 * for its instance. The objects outlive and are shared between engines, so whatever create()
 * returns has to be marked as owned by C++, which owned() does.
 */
#pragma once

#include "core/NavigationService.h"
#include "app/RootView.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/MenuNavigationProvier.h"
#include "state/PaymentProvider.h"
#include "state/ScreenProvider.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"
#include "ui/CustomTextStyles.h"
#include "state/GetToast.h"
#include "core/MediaPaths.h"
#include "ui/ScreenMetrics.h"

#include <QQmlEngine>

// The singletons of the module "Kiosk". The registry (or the process) owns each object, never
// the engine: every engine of a run reads the same holder.
namespace QmlSingletons {
// Takes a reference, so the object must exist already; the pointer returned is to that same
// object, not to a copy.
template <typename T>
T* owned(T& object) {
    // Without this the engine would take over an object got from a singleton's create() and delete
    // it on its own shutdown, leaving the holder and other engines with a dangling pointer.
    QQmlEngine::setObjectOwnership(&object, QQmlEngine::CppOwnership);
    return &object;
}
// The root view KioskScreens::registerTypes registered last.
RootView* root();
}  // namespace QmlSingletons

struct LanguageProviderSingleton {
    // The gadget macro gives the struct the meta-object that the QML registration macros below it
    // need; the same pattern repeats in every struct here.
    Q_GADGET
    QML_FOREIGN(LanguageProvider)
    QML_NAMED_ELEMENT(LanguageProvider)
    QML_SINGLETON
public:
    // Static with exactly this signature, because the engine looks for it by form and would
    // otherwise try to construct the type itself.
    static LanguageProvider* create(QQmlEngine*, QJSEngine*);
};

struct BasketProviderSingleton {
    Q_GADGET
    QML_FOREIGN(BasketProvider)
    QML_NAMED_ELEMENT(BasketProvider)
    QML_SINGLETON
public:
    static BasketProvider* create(QQmlEngine*, QJSEngine*);
};

// The spelling is part of the name QML uses, so changing it here means changing each QML use with
// it.
struct MenuNavigationProvierSingleton {
    Q_GADGET
    QML_FOREIGN(MenuNavigationProvier)
    QML_NAMED_ELEMENT(MenuNavigationProvier)
    QML_SINGLETON
public:
    static MenuNavigationProvier* create(QQmlEngine*, QJSEngine*);
};

struct SettingProviderSingleton {
    Q_GADGET
    QML_FOREIGN(SettingProvider)
    QML_NAMED_ELEMENT(SettingProvider)
    QML_SINGLETON
public:
    static SettingProvider* create(QQmlEngine*, QJSEngine*);
};

struct SignalStatusProviderSingleton {
    Q_GADGET
    QML_FOREIGN(SignalStatusProvider)
    QML_NAMED_ELEMENT(SignalStatusProvider)
    QML_SINGLETON
public:
    static SignalStatusProvider* create(QQmlEngine*, QJSEngine*);
};

struct ScreenProviderSingleton {
    Q_GADGET
    QML_FOREIGN(ScreenProvider)
    QML_NAMED_ELEMENT(ScreenProvider)
    QML_SINGLETON
public:
    static ScreenProvider* create(QQmlEngine*, QJSEngine*);
};

struct PaymentProviderSingleton {
    Q_GADGET
    QML_FOREIGN(PaymentProvider)
    QML_NAMED_ELEMENT(PaymentProvider)
    QML_SINGLETON
public:
    static PaymentProvider* create(QQmlEngine*, QJSEngine*);
};

// QML sees this one as Navigation, not by its class name; asking for it also sets up the engine's
// picture loading.
struct NavigationSingleton {
    Q_GADGET
    QML_FOREIGN(NavigationService)
    QML_NAMED_ELEMENT(Navigation)
    QML_SINGLETON
public:
    static NavigationService* create(QQmlEngine*, QJSEngine*);
};

// Unlike the others, this may give QML null, when no root view is registered yet.
struct RootViewSingleton {
    Q_GADGET
    QML_FOREIGN(RootView)
    QML_NAMED_ELEMENT(RootView)
    QML_SINGLETON
public:
    static RootView* create(QQmlEngine*, QJSEngine*);
};

struct MetricsSingleton {
    Q_GADGET
    QML_FOREIGN(ScreenMetrics)
    QML_NAMED_ELEMENT(Metrics)
    QML_SINGLETON
public:
    static ScreenMetrics* create(QQmlEngine*, QJSEngine*);
};

struct TextStylesSingleton {
    Q_GADGET
    QML_FOREIGN(CustomTextStyles)
    QML_NAMED_ELEMENT(TextStyles)
    QML_SINGLETON
public:
    static CustomTextStyles* create(QQmlEngine*, QJSEngine*);
};

struct MediaPathsSingleton {
    Q_GADGET
    QML_FOREIGN(MediaPaths)
    QML_NAMED_ELEMENT(MediaPaths)
    QML_SINGLETON
public:
    static MediaPaths* create(QQmlEngine*, QJSEngine*);
};

struct ToastsSingleton {
    Q_GADGET
    QML_FOREIGN(GetToast)
    QML_NAMED_ELEMENT(Toasts)
    QML_SINGLETON
public:
    static GetToast* create(QQmlEngine*, QJSEngine*);
};
