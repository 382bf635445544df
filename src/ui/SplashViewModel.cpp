#include "ui/SplashViewModel.h"

#include "ui/Calculations.h"
#include "core/Detached.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "platform/PlatformProfile.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "backend/LanguageService.h"
#include "backend/StepLog.h"
#include "backend/UnfinishedSales.h"
#include "db/DatabaseHelper.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/SettingsViewModel.h"
#include "ui/TerminalConnectionCheck.h"
#include "util/AppError.h"

#include <QTimer>

namespace {

// Runs the step until it succeeds. Each failure is logged under the stage and shown with a
// retry; when that dialog goes with the page stack instead, the step is given up.
QCoro::Task<void> withRetry(QString stage, std::function<QCoro::Task<void>()> step) {
    for (;;) {
        const std::exception_ptr failure = co_await caughtFailure(step());
        if (!failure) co_return;
        const QString text = AppError::textOf(failure);
        co_await sendStepLog(stage, std::nullopt, std::nullopt, text);
        const bool again = co_await GVariables::dialogService().showStartUpError(text);
        if (!again) co_return;
    }
}

QCoro::Task<void> wipeStoredRecords() {
    co_await GVariables::secureStorage().clear();
    // Awaited apart from the test: this compiler mislays a frame whose if-condition awaits.
    const bool cleared = co_await GVariables::spService().clearAll();
    if (!cleared) throw AppError(QStringLiteral("The preferences could not be cleared"));
}

QCoro::Task<void> wipeWithoutSettings() {
    DatabaseHelper& db = GVariables::dbHelper();
    const QList<SettingsTableData> rows = co_await db.getSettingsFromDb();
    // A cache replaced for its schema version is empty, but the kiosk is still set up.
    if (rows.isEmpty() && !db.replacedCache()) co_await wipeStoredRecords();
}

// Why a kiosk with its records opens the settings screen: the next synchronisation refills it.
QCoro::Task<void> tellWhyTheSettingsOpen(QString aside) {
    LogModel event;
    event.stage = DatabaseHelper::replacedStage;
    event.description = QStringLiteral("The local database holds no settings since one of another schema version was replaced (it is "
                                       "kept as %1): the secure records and preferences are kept, and the settings screen opens so "
                                       "that the settings are downloaded again")
                            .arg(aside);
    co_await GVariables::logService().sendLog(std::move(event));
}

}  // namespace

void SplashViewModel::start() {
    // After the page is built: the first sequence may replace it before it waits for anything.
    QTimer::singleShot(0, &GVariables::navigator(), [] {
        detached(prepareFirstPage(), QStringLiteral("Splash Screen"));
        detached(startConnectionCheck(), QStringLiteral("Terminal Connection Check"));
    });
}

QCoro::Task<void> SplashViewModel::prepareFirstPage() {
    auto block = std::make_shared<QPointer<RouteHandle>>();
    // The timer belongs to the run, not to the page, which may be gone by then.
    if (platformProfile() != PlatformProfile::Desktop)
        QTimer::singleShot(tabletCheckDelayMs, &GVariables::navigator(), [block] { *block = GVariables::dialogService().showOnlySupportTabletDialog(); });
    detached(SettingsViewModel::checkKioskAppVersionUpdate(false), QStringLiteral("Plomet Update Error"));
    std::function<QCoro::Task<void>()> step = [block] { return openFirstPage(block); };
    co_await withRetry(QStringLiteral("Splash Screen"), std::move(step));
}

QCoro::Task<void> SplashViewModel::openFirstPage(TabletBlock block) {
    DatabaseHelper& db = GVariables::dbHelper();
    if (!GVariables::spService().getMasterUserId()) co_await db.deleteTables();
    const QList<Ads> ads = co_await db.getSlidersFromDb();
    // The pictures are read while the settings are.
    const Calculations& calculations = GVariables::calculations();
    Calculations::AdPictureShapes shapes = calculations.readAdPictures(ads);
    const bool hasSettings = co_await SettingsViewModel::getSettingFromDb();
    // Without settings the kiosk is set up from the start, unless its cache was replaced for its
    // schema version: then it keeps its enrolment, and the staff (behind the PIN) download the
    // settings again.
    const std::optional<QString> replaced = db.replacedCache();
    if (hasSettings && replaced) db.forgetReplacedCache();
    const bool enrolled = hasSettings || replaced;
    if (!enrolled) co_await wipeStoredRecords();
    if (!hasSettings && replaced) co_await tellWhyTheSettingsOpen(*replaced);
    const QList<Ads> fitting = co_await calculations.getAdsByOrientation(ads, std::move(shapes));
    co_await GVariables::languageService().initCustomerLanguages();
    // Sales a stop cut short are settled before the attract screen takes the next customer.
    if (hasSettings) co_await UnfinishedSales::settle();

    NavigationService& navigator = GVariables::navigator();
    const bool blocked = *block && !(*block)->isClosed();
    navigator.openAndRemoveOthers(hasSettings ? KioskScreens::homeAdsView(fitting) : KioskScreens::settingsScreen(false, !enrolled));
    // The size block stays above whatever the kiosk shows.
    if (blocked) *block = GVariables::dialogService().showOnlySupportTabletDialog();
}

QCoro::Task<void> SplashViewModel::startConnectionCheck() {
    std::function<QCoro::Task<void>()> step = [] { return wipeWithoutSettings(); };
    co_await withRetry(QStringLiteral("Terminal Connection Check"), std::move(step));
    GVariables::terminalConnectionCheck().start();
}
