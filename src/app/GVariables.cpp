/*
 * Holds the program's services and state holders, one object for each type key, and hands them out
 * by reference. An accessor passes a factory to instance(), so an object is built at its first
 * read and may pull in others while being built; put() sets or swaps one. The list keeps creation
 * order and clear() takes it down from the back, after ending the current run and the open routes.
 * The token from running() tells a waiting flow whether its run still lasts. No lock guards this
 * state, so calls have to come from one thread.
 */
#include "core/GVariables.h"

#include "app/CollectorLogService.h"
#include "platform/DeviceInfoFunc.h"
#include "core/Functions.h"
#include "core/KioskConfig.h"
#include "core/LogService.h"
#include "core/SaleJournal.h"
#include "core/NavigationService.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "backend/AdSettingsService.h"
#include "backend/ApiService.h"
#include "backend/AuthServices.h"
#include "backend/CategoryServices.h"
#include "backend/KioskPaymentTypesService.h"
#include "backend/LanguageService.h"
#include "backend/MediaServices.h"
#include "backend/OnlineNotifyService.h"
#include "backend/PaymentService.h"
#include "backend/ProductDetailService.h"
#include "backend/RequestConstants.h"
#include "backend/SettingServices.h"
#include "backend/SignalService.h"
#include "backend/TerminalService.h"
#include "db/DatabaseHelper.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "payment/dojo/DojoTerminalClient.h"
#include "payment/ingenico/IngenicoBridgeClient.h"
#include "payment/worldline/WorldLineTimGatewayClient.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "backend/BasketService.h"
#include "state/LanguageProvider.h"
#include "state/MenuNavigationProvier.h"
#include "state/PaymentProvider.h"
#include "state/ScreenProvider.h"
#include "state/SettingProvider.h"
#include "state/SignalStatusProvider.h"
#include "ui/CustomTextStyles.h"
#include "ui/DialogService.h"
#include "state/GetToast.h"
#include "core/MediaPaths.h"
#include "ui/TerminalConnectionCheck.h"
#include "ui/Calculations.h"
#include "state/Converter.h"
#include "core/Detached.h"
#include "models/PaymentTypeEnum.h"
#include "models/RecordEvents.h"

#include <QDir>
#include <QStandardPaths>
#include <vector>

namespace {

// The shared_ptr to void keeps the deleter of the real type, so dropping an entry runs the right
// destructor. The pointer must be converted to the keyed type before it becomes void, because it
// can only be cast back to that type.
struct Entry {
    std::type_index type;
    std::shared_ptr<void> object;
};

// Kept in creation order so that clear() can drop the newest first.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

// The run the registry serves; a new one begins once a clear() has ended.
std::unique_ptr<Presence>& run() {
    static std::unique_ptr<Presence> current = std::make_unique<Presence>();
    return current;
}

// A factory that can be passed by name. The type made may differ from the key, as when
// CollectorLogService is made for LogService.
template <typename T>
std::unique_ptr<T> make() {
    return std::make_unique<T>();
}

// A record's reader reports to whichever log service the registry holds at that moment, and
// does not wait for the send.
void sendRecordEvent(const QString& stage, const QString& description, const QString& error) {
    LogModel event;
    event.stage = stage;
    event.description = description;
    // Set even when the text is empty, so CollectorLogService treats every record event as an
    // error and, with the cloud configured, queues a Logs row for it.
    event.error = error;
    detached(GVariables::logService().sendLog(std::move(event)), stage);
}

// "sale/journalFile", else beside the log outbox in the app data folder.
QString defaultSaleJournalPath() {
    const QString configured = KioskConfig::text(KioskSetting::SaleJournalFile);
    if (!configured.isEmpty()) return configured;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("sale-journal.jsonl"));
}

// Runs during static initialisation, so the sink is in place before main() reads any record. The
// comma expression only gives the constant a value; no log service is built until an event
// arrives.
[[maybe_unused]] const bool recordEventsConnected = (RecordEvents::setSink(&sendRecordEvent), true);

}  // namespace

// Matches the exact key only: a client stored under its interface is not found under its own
// class. The pointer is borrowed and lasts until put() replaces the object or clear() drops it.
void* GVariables::find(std::type_index type) {
    for (const Entry& e : entries())
        if (e.type == type) return e.object.get();
    return nullptr;
}

void GVariables::put(std::type_index type, std::shared_ptr<void> object) {
    for (Entry& e : entries()) {
        if (e.type == type) {
            // Swapping in place keeps the entry's position, so a replacement is torn down when the
            // original would have been. References handed out earlier dangle unless someone else
            // still owns the old object.
            e.object = std::move(object);
            return;
        }
    }
    entries().push_back({type, std::move(object)});
}

Presence::Token GVariables::running() {
    // Asked while a clear() runs: that run has ended already.
    static const Presence::Token ended = std::make_shared<const bool>(false);
    return run() ? run()->token() : ended;
}

// The navigator is asked only when one exists, since reading it would build one just to end its
// routes.
void GVariables::clear() {
    // From here on a flow that resumes from a wait on a peer unwinds at once.
    run().reset();
    // The flows waiting on a route (a sale on its progress dialog) end first, while every
    // service they use is still there; only then do the services go.
    if (exists<NavigationService>()) navigator().endRoutes();
    // Newest first, because an object may use those it read while being built. The Dojo factory
    // reads settingProvider(), so SettingProvider is listed before the client and outlives it
    // here.
    auto& list = entries();
    while (!list.empty()) {
        // The entry leaves the list before its object is destroyed, so a destructor that asks the
        // registry sees a whole list without the dying object. A service built meanwhile is
        // appended, and the next round drops it too.
        std::shared_ptr<void> last = std::move(list.back().object);
        list.pop_back();
        last.reset();
    }
    // Comes last so that whatever the destructors call still finds the run ended.
    run() = std::make_unique<Presence>();
}

// clang-format off
RequestConstants& GVariables::requestConstants() { return instance<RequestConstants>(make<RequestConstants>); }
DeviceInfoFunc& GVariables::deviceInfo() { return instance<DeviceInfoFunc>(make<DeviceInfoFunc>); }
SPService& GVariables::spService() { return instance<SPService>(make<SPService>); }
GetToast& GVariables::toasts() { return instance<GetToast>(make<GetToast>); }
SecureStorage& GVariables::secureStorage() { return instance<SecureStorage>(make<SecureStorage>); }
LogService& GVariables::logService() { return instance<LogService>(make<CollectorLogService>); }
// The path is settled when the journal is built; a later change of the setting does not move a
// journal already in use.
SaleJournal& GVariables::saleJournal() { return instance<SaleJournal>([] { return std::make_unique<SaleJournal>(defaultSaleJournalPath()); }); }
SignalService& GVariables::signalService() { return instance<SignalService>(make<SignalService>); }
CustomTextStyles& GVariables::textStyles() { return instance<CustomTextStyles>(make<CustomTextStyles>); }
NavigationService& GVariables::navigator() { return instance<NavigationService>(make<NavigationService>); }
WorldLineTimPaymentService& GVariables::worldLineTimPaymentService() { return instance<WorldLineTimPaymentService>(make<WorldLineTimGatewayClient>); }
DialogService& GVariables::dialogService() { return instance<DialogService>(make<DialogService>); }
// The same object as dialogService() through a narrower interface, with no entry of its own. A
// replacement has to be put under DialogService to be seen by both.
ServiceDialogs& GVariables::serviceDialogs() { return dialogService(); }
Converter& GVariables::converter() { return instance<Converter>(make<Converter>); }
ApiService& GVariables::apiService() { return instance<ApiService>([] { return std::make_unique<ApiService>(KioskConfig::text(KioskSetting::CloudRestUrl)); }); }
AuthServices& GVariables::authServices() { return instance<AuthServices>(make<AuthServices>); }
DatabaseHelper& GVariables::dbHelper() { return instance<DatabaseHelper>(make<DatabaseHelper>); }
OnlineNotifyService& GVariables::onlineNotifyService() { return instance<OnlineNotifyService>(make<OnlineNotifyService>); }
TerminalService& GVariables::terminalService() { return instance<TerminalService>(make<TerminalService>); }
MediaPaths& GVariables::mediaPaths() { return instance<MediaPaths>(make<MediaPaths>); }
SettingServices& GVariables::settingServices() { return instance<SettingServices>(make<SettingServices>); }
LanguageService& GVariables::languageService() { return instance<LanguageService>(make<LanguageService>); }
Calculations& GVariables::calculations() { return instance<Calculations>(make<Calculations>); }
IngenicoPaymentService& GVariables::ingenicoPaymentService() { return instance<IngenicoPaymentService>(make<IngenicoBridgeClient>); }
// Built from the payment type selected at the first read; a failed build (no address or key)
// leaves the entry empty, so the next read tries again.
DojoPaymentService& GVariables::dojoPaymentService() { return instance<DojoPaymentService>([] { return std::make_unique<DojoTerminalClient>(GVariables::settingProvider().paymentType()); }); }
CCVPaymentService& GVariables::ccvPaymentService() { return instance<CCVPaymentService>(make<CcvTerminalClient>); }
// Asking for a kind builds its client if there is none yet, and for dojo that build can throw.
// Cash has no terminal and gives null, so callers must test the result.
CardTerminal* GVariables::cardTerminal(PaymentTypeEnum kind) {
    switch (kind) {
    case PaymentTypeEnum::ccv: return &ccvPaymentService();
    case PaymentTypeEnum::dojo: return &dojoPaymentService();
    case PaymentTypeEnum::worldlineTim: return &worldLineTimPaymentService();
    case PaymentTypeEnum::ingenico: return &ingenicoPaymentService();
    case PaymentTypeEnum::cash: break;
    }
    return nullptr;
}
PrinterService& GVariables::printerService() { return instance<PrinterService>(make<PrinterService>); }
BasketService& GVariables::basketService() { return instance<BasketService>(make<BasketService>); }
Functions& GVariables::functions() { return instance<Functions>(make<Functions>); }
ProductDetailService& GVariables::productDetailService() { return instance<ProductDetailService>(make<ProductDetailService>); }
MediaServices& GVariables::mediaServices() { return instance<MediaServices>(make<MediaServices>); }
ProductDetailReader& GVariables::productDetailReader() { return productDetailService(); }
OrderTagPictures& GVariables::orderTagPictures() { return mediaServices(); }
PaymentService& GVariables::paymentService() { return instance<PaymentService>(make<PaymentService>); }
CategoryServices& GVariables::categoryServices() { return instance<CategoryServices>(make<CategoryServices>); }
AdSettingsService& GVariables::adSettingsService() { return instance<AdSettingsService>(make<AdSettingsService>); }
KioskPaymentTypesService& GVariables::kioskPaymentTypesService() { return instance<KioskPaymentTypesService>(make<KioskPaymentTypesService>); }
TerminalConnectionCheck& GVariables::terminalConnectionCheck() { return instance<TerminalConnectionCheck>(make<TerminalConnectionCheck>); }

// The state holders below are what the lookups in ApplicationProvider return. Read them through
// the accessor each time: a reference kept across clear() points to a holder the registry has let
// go.
LanguageProvider& GVariables::languageProvider() { return instance<LanguageProvider>(make<LanguageProvider>); }
BasketProvider& GVariables::basketProvider() { return instance<BasketProvider>(make<BasketProvider>); }
MenuNavigationProvier& GVariables::menuNavigationProvier() { return instance<MenuNavigationProvier>(make<MenuNavigationProvier>); }
SettingProvider& GVariables::settingProvider() { return instance<SettingProvider>(make<SettingProvider>); }
SignalStatusProvider& GVariables::signalStatusProvider() { return instance<SignalStatusProvider>(make<SignalStatusProvider>); }
ScreenProvider& GVariables::screenProvider() { return instance<ScreenProvider>(make<ScreenProvider>); }
PaymentProvider& GVariables::paymentProvider() { return instance<PaymentProvider>(make<PaymentProvider>); }
// clang-format on
