/*
 * Collects the kiosk's configuration from the cloud and swaps it into local storage as one unit.
 * updateDevice drives the run: it enrols the device, reads settings, languages, ads, categories
 * and payment types, has their media downloaded, and hands the results to updateDb, which replaces
 * the tables, two preferences and the device record or puts them back. Meanwhile SettingProvider
 * receives the step number, the hint text and running picture counts for the progress display.
 */
#include "backend/SettingServices.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/ServiceDialogs.h"
#include "core/SPService.h"
#include "core/SecureStorage.h"
#include "backend/AdSettingsService.h"
#include "backend/ApiService.h"
#include "backend/CategoryServices.h"
#include "backend/CloudReader.h"
#include "backend/KioskPaymentTypesService.h"
#include "backend/LanguageService.h"
#include "backend/MediaServices.h"
#include "backend/PaymentService.h"
#include "backend/RequestConstants.h"
#include "db/DatabaseHelper.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"

#include <QDebug>

namespace {

// One numbered step of the progress dialog: the number first, then the step's text.
void step(SettingProvider& settings, int number, const QString& text) {
    settings.setCurrentDownload(number);
    settings.changeUpdateHintText(text);
}

// A preference as it was before the refill, to put back when the refill fails.
struct SavedPreference {
    QString key;
    // An invalid value stands for a key that was not stored. restore() then removes the key, so
    // one first written by the failed refill does not stay behind.
    QVariant value;

    void restore() const {
        SPService& preferences = GVariables::spService();
        if (value.isValid()) preferences.setValue(key, value);
        else preferences.remove(key);
    }
};

// Puts the device record back as it was stored before the refill (or removes it when there was
// none). A failure here is logged; the refill's own failure is the one reported.
QCoro::Task<void> restoreDeviceRecord(std::optional<QString> saved) {
    SecureStorage& secure = GVariables::secureStorage();
    // The failure is held in a variable because C++ forbids co_await inside a catch handler, and
    // the error log below has to be awaited.
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        if (saved) co_await secure.write(SecureStorage::deviceInfoKey, *saved);
        else co_await secure.remove(SecureStorage::deviceInfoKey);
    });
    if (failure)
        co_await sendErrorLog(QStringLiteral("DBUPDATE "), QStringLiteral("The device record could not be put back: ") + AppError::textOf(failure));
}

}  // namespace

QCoro::Task<GeneralSettingsModel> SettingServices::_getGeneralSettings() {
    co_return co_await CloudReader::read<GeneralSettingsModel>(GVariables::requestConstants().queries.getSettings(),
                                                               QStringLiteral("Get General Settings"),
                                                               &GeneralSettingsModel::fromJson);
}

QCoro::Task<KioskThemeSettingsModel> SettingServices::_getKioskThemeSettings() {
    co_return co_await CloudReader::read<KioskThemeSettingsModel>(GVariables::requestConstants().queries.getKioskThemeSettings(),
                                                                  QStringLiteral("Get Kiosk Theme Settings"),
                                                                  &KioskThemeSettingsModel::fromJson);
}

// Both reads finish before the first download starts, so a failed theme read costs no picture
// transfer.
QCoro::Task<SettingsModel> SettingServices::getSettings(bool withMedia) {
    GeneralSettingsModel general = co_await _getGeneralSettings();
    KioskThemeSettingsModel theme = co_await _getKioskThemeSettings();
    MediaServices& media = GVariables::mediaServices();
    SettingsModel settings;
    settings.generalSettings = co_await media.downloadGeneralSettingsMedia(std::move(general), withMedia);
    settings.kioskThemeSettings = co_await media.downloadKioskThemeMedia(std::move(theme), withMedia);
    co_return settings;
}

QCoro::Task<LanguageModel> SettingServices::getLanguages() {
    LanguageModel languages;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        LanguageService& service = GVariables::languageService();
        languages.allLanguages = co_await service.getAllLangugaes();
        languages.customerLanguages = (co_await service.getCustomerLanguages()).customerLanguages;
    });
    // The new AppError keeps the text but not the original exception type, so callers cannot tell
    // a time-out from another failure here. A failure reading "no answer" arrives as "Get
    // Language: no answer".
    if (failure) {
        const QString text = AppError::textOf(failure);
        co_await sendErrorLog(QStringLiteral("Get Language"), text);
        throw AppError(QStringLiteral("Get Language: ") + text);
    }
    co_return languages;
}

QCoro::Task<Json> SettingServices::addDeviceToApi(QString deviceNumber, QString licenseEmail) {
    const RequestModel model = GVariables::requestConstants().addKioskRequest(licenseEmail, deviceNumber);
    Json answer;
    try {
        answer = co_await loggedOnFailure(QStringLiteral("Add Device to Api"), GVariables::apiService().request(model));
    } catch (const AppError& error) {
        // A refused enrolment fails with the cloud's own message.
        if (error.body() && error.body()->is_object()) {
            const Json& body = *error.body();
            const auto message = body.find("message");
            // A string is used as it is, and another JSON value as its dumped text:
            // {"message":"Unknown serial"} fails with Unknown serial, {"message":{"code":5}} with
            // {"code":5}. A missing or null message falls through to the whole body.
            if (message != body.end() && !message->is_null())
                throw AppError(message->is_string() ? QString::fromStdString(message->get<std::string>()) : JsonRead::dump(*message));
            throw AppError(body);
        }
        // Without an object as body there is no message to extract, so the original exception goes
        // on with its type intact.
        throw;
    }
    LogModel event;
    event.stage = QStringLiteral("Add Device to Api");
    event.response = JsonRead::dump(answer);
    // The cloud has already answered, so a log entry that cannot be sent must not turn the
    // enrolment into a failure.
    try {
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
    }
    co_return answer;
}

// The strings are copied into the coroutine, but settings is a reference used across the awaits:
// the caller must keep it alive until the task has ended.
QCoro::Task<bool> SettingServices::updateDevice(QString deviceNumber, QString licenseEmail, SettingProvider& settings,
                                                bool withMedia) {
    // Options shared by many products share their pictures: each is fetched once in the run.
    const MediaServices::Run mediaRun(GVariables::mediaServices());
    const bool enrolled = co_await loggedOnFailure(QStringLiteral("Update Device"), [&]() -> QCoro::Task<bool> {
        const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
        const Json answer = co_await addDeviceToApi(deviceNumber, licenseEmail);
        DeviceInfoModel device = DeviceInfoModel::fromJson(answer);
        // The id comes from the enrolment answer, so that has to be parsed first. These payment
        // types travel inside the device record, apart from the list fetched in step 8.
        device.paymentTypes = co_await GVariables::kioskPaymentTypesService().getKioskPaymentTypes(device.id);

        step(settings, 3, texts.gettingDeviceSettings);
        const auto success = answer.find("success");
        // The comparison is with the JSON boolean: a missing key, false, null or the string "true"
        // ends the run with false. That is a normal return, not an exception.
        if (success == answer.end() || *success != true) co_return false;

        step(settings, 4, texts.deviceSettingsChecking);
        const SettingsModel settingsModel = co_await getSettings(withMedia);

        step(settings, 5, texts.gettingLanguages);
        const LanguageModel languages = co_await getLanguages();

        step(settings, 6, texts.gettingHomeAdsSettings);
        HomeAdsResponseModel ads = co_await GVariables::adSettingsService().getHomeAdsSettings();
        if (ads.ads) {
            int count = 0;
            for (const Ads& ad : *ads.ads) {
                if (ad.filename) ++count;
                // Written for ads without a file too, where the number just repeats: with files on
                // the first and third of three ads the display gets 1, 1, 2.
                settings.writeHomeAdsMediaCount(count);
                settings.notify();
            }
        }

        step(settings, 7, texts.gettingCategoriesAndProducts);
        QList<CategoryModel> categories = co_await GVariables::categoryServices().getCategories();
        int pictures = 0;
        // One counter runs through categories and products. It counts uses, not distinct files: a
        // category with a picture and two products sharing another gives 3.
        auto countPicture = [&settings, &pictures](const std::optional<QString>& picture) {
            if (!picture) return;
            settings.writeCategoryMediaCount(++pictures);
            settings.notify();
        };
        for (const CategoryModel& category : categories) {
            countPicture(category.displayPicture);
            for (const ProductModel& product : category.products.value_or(QList<ProductModel>())) countPicture(product.displayPicture);
        }

        step(settings, 8, texts.gettingPaymentTypes);
        const PaymentTypesModel paymentTypes = co_await GVariables::paymentService().getPaymentTypes();

        MediaServices& media = GVariables::mediaServices();
        step(settings, 9, texts.downloadingHomeAdsMedia);
        // The list is moved into the download and replaced by the one it returns; that returned
        // list is what updateDb stores. The categories below go the same way.
        ads = co_await media.downloadMediasAndGetInfo(std::move(ads), withMedia);

        step(settings, 10, texts.downloadingCategoriesAndProductsMedia);
        categories = co_await media.downloadMediasForCategories(std::move(categories), withMedia);

        settings.changeUpdateHintText(texts.updatingDatabase);
        settings.setCurrentDownload(11);

        co_await updateDb(std::move(categories), std::move(ads), std::move(device), languages, paymentTypes, settings, settingsModel,
                          withMedia);
        co_return true;
    });
    if (!enrolled) co_return false;
    // The progress dialog by its own route: whatever else opened above it stays.
    GVariables::serviceDialogs().closeSyncProgress();
    co_return true;
}

QCoro::Task<void> SettingServices::updateDb(QList<CategoryModel> categories, HomeAdsResponseModel ads, DeviceInfoModel deviceInfo,
                                            LanguageModel languages, PaymentTypesModel paymentTypes, SettingProvider& settings,
                                            SettingsModel settingsModel, bool withMedia) {
    SPService& preferences = GVariables::spService();
    // Read before the group starts, since afterwards these keys may already hold the new values.
    const std::vector<SavedPreference> saved = {{SPService::idleTimeKey, preferences.value(SPService::idleTimeKey)},
                                                {SPService::languageModelKey, preferences.value(SPService::languageModelKey)}};
    // The device record is written inside the group; it is put back when the group fails,
    // the commit included, so that the record never belongs to other tables than the stored ones.
    SecureStorage& secure = GVariables::secureStorage();
    std::optional<QString> savedDevice;
    bool deviceWritten = false;
    DatabaseHelper& db = GVariables::dbHelper();
    const auto putBack = [&](std::exception_ptr failure) -> QCoro::Task<void> {
        // This also runs when reading the old device record failed; the preferences are then just
        // rewritten with the values they had.
        for (const SavedPreference& preference : saved) preference.restore();
        const QString text = AppError::textOf(failure);
        co_await sendErrorLog(QStringLiteral("DBUPDATE "), text);
        qDebug().noquote() << "DBUPDATE ERROR: " + text;
        // The flag matters when the read of the old record failed: savedDevice is then empty, and
        // restoring from it would delete a record that still exists.
        if (deviceWritten) co_await restoreDeviceRecord(savedDevice);
    };
    co_await rethrowAfter([&]() -> QCoro::Task<void> {
        savedDevice = co_await secure.read(SecureStorage::deviceInfoKey);
        // The transaction covers the database tables; the preferences and the secure storage lie
        // outside it, which is why putBack undoes those by hand.
        co_await db.inTransaction([&]() -> QCoro::Task<void> {
            // Emptying belongs inside the transaction: if a later insert fails, the rollback
            // brings the old rows back.
            co_await db.deleteTables();
            co_await db.updateCategories(categories, settings, withMedia);
            co_await db.updateSettings(settingsModel);
            co_await db.updateSliders(ads);
            co_await db.updateLanguages(languages);
            co_await db.updatePaymentTypes(paymentTypes);
            // Without an idle timer in the settings the stored preference keeps its earlier value.
            if (const std::optional<qint64> idle = settingsModel.generalSettings.idleTimer) {
                // A failed write is reported as false, so it is turned into an exception here;
                // otherwise the transaction would commit beside an old preference.
                if (!co_await preferences.setIdleTime(int(*idle)))
                    throw AppError(QStringLiteral("The preference \"idleTime\" could not be written"));
            }
            if (!co_await preferences.setLanguageModel(languages))
                throw AppError(QStringLiteral("The preference \"languageModel\" could not be written"));
            // Set before the write, not after: a write that fails midway may already have changed
            // the record, and it must still be put back.
            deviceWritten = true;
            co_await secure.setDeviceInfoModel(deviceInfo);
        });
    }, putBack);
}
