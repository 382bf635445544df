#pragma once

// The registry every layer reaches its collaborators through. It names the services by
// forward declaration only; app/GVariables.cpp, the composition root, builds the concrete ones.

#include "util/Presence.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <typeindex>

class RequestConstants;
class DeviceInfoFunc;
class SPService;
class GetToast;
class SecureStorage;
class LogService;
class SaleJournal;
class SignalService;
class CustomTextStyles;
class NavigationService;
class WorldLineTimPaymentService;
class DialogService;
class ServiceDialogs;
class Converter;
class ApiService;
class AuthServices;
class DatabaseHelper;
class OnlineNotifyService;
class TerminalService;
class MediaPaths;
class SettingServices;
class LanguageService;
class Calculations;
class IngenicoPaymentService;
class DojoPaymentService;
class CCVPaymentService;
class CardTerminal;
enum class PaymentTypeEnum;
class PrinterService;
class BasketService;
class Functions;
class ProductDetailService;
class ProductDetailReader;
class OrderTagPictures;
class MediaServices;
class PaymentService;
class CategoryServices;
class AdSettingsService;
class KioskPaymentTypesService;
class TerminalConnectionCheck;
class LanguageProvider;
class BasketProvider;
class MenuNavigationProvier;
class SettingProvider;
class SignalStatusProvider;
class ScreenProvider;
class PaymentProvider;

// The registry: every service and shared state holder, created on first read and kept
// for the run. Tests install doubles before the first read and clear the registry between
// cases.
class GVariables {
public:
    static RequestConstants& requestConstants();
    static DeviceInfoFunc& deviceInfo();
    static SPService& spService();
    static GetToast& toasts();
    static SecureStorage& secureStorage();
    static LogService& logService();
    // The sales written ahead until they are settled (core/SaleJournal.h).
    static SaleJournal& saleJournal();
    static SignalService& signalService();
    static CustomTextStyles& textStyles();
    static NavigationService& navigator();
    static WorldLineTimPaymentService& worldLineTimPaymentService();
    static DialogService& dialogService();
    // The same object, as the dialogs a service below the screens may open.
    static ServiceDialogs& serviceDialogs();
    static Converter& converter();
    static ApiService& apiService();
    static AuthServices& authServices();
    static DatabaseHelper& dbHelper();
    static OnlineNotifyService& onlineNotifyService();
    static TerminalService& terminalService();
    static MediaPaths& mediaPaths();
    static SettingServices& settingServices();
    static LanguageService& languageService();
    static Calculations& calculations();
    static IngenicoPaymentService& ingenicoPaymentService();
    static DojoPaymentService& dojoPaymentService();
    static CCVPaymentService& ccvPaymentService();
    // The card terminal that serves a payment kind (one of the four above); none for cash. The
    // one place that knows which client serves which kind.
    static CardTerminal* cardTerminal(PaymentTypeEnum kind);
    static PrinterService& printerService();
    static BasketService& basketService();
    static Functions& functions();
    static ProductDetailService& productDetailService();
    static MediaServices& mediaServices();
    // The same objects, as the refill of the cache below them reads them.
    static ProductDetailReader& productDetailReader();
    static OrderTagPictures& orderTagPictures();
    static PaymentService& paymentService();
    static CategoryServices& categoryServices();
    static AdSettingsService& adSettingsService();
    static KioskPaymentTypesService& kioskPaymentTypesService();
    // The message-server check of the splash screen: one for the run.
    static TerminalConnectionCheck& terminalConnectionCheck();

    // The shared state holders.
    static LanguageProvider& languageProvider();
    static BasketProvider& basketProvider();
    static MenuNavigationProvier& menuNavigationProvier();
    static SettingProvider& settingProvider();
    static SignalStatusProvider& signalStatusProvider();
    static ScreenProvider& screenProvider();
    static PaymentProvider& paymentProvider();

    // Puts an object in place of what the first read of that type would create.
    template <typename T, typename Derived>
    static void install(std::unique_ptr<Derived> instance) {
        T* typed = instance.release();
        put(typeid(T), std::shared_ptr<void>(typed, [](void* p) { delete static_cast<T*>(p); }));
    }
    // Whether the first read of that type has happened (or a double was installed).
    template <typename T>
    static bool exists() {
        return find(typeid(T)) != nullptr;
    }
    // Ends the flows waiting on a route, then drops every object, newest first; the end of the
    // process and tests call it.
    static void clear();
    // The registry's run: present until clear() begins. A flow that waits on a peer takes it
    // before the wait and checks it once resumed (Presence::check), so that a flow resumed
    // after the kiosk began to end unwinds (KioskEnding) instead of reading services the
    // registry would build again.
    static Presence::Token running();

private:
    template <typename T, typename Make>
    static T& instance(Make make) {
        if (void* found = find(typeid(T))) return *static_cast<T*>(found);
        std::unique_ptr<T> created = make();
        T* typed = created.release();
        put(typeid(T), std::shared_ptr<void>(typed, [](void* p) { delete static_cast<T*>(p); }));
        return *typed;
    }
    static void* find(std::type_index type);
    static void put(std::type_index type, std::shared_ptr<void> object);
};
