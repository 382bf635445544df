#pragma once

#include "backend/KioskUpdateCheck.h"
#include "models/CategoryModel.h"
#include "models/DeviceInfoModel.h"
#include "models/HomeAdsResponseModel.h"
#include "models/LanguageModel.h"
#include "models/PaymentTypesModel.h"
#include "models/SettingsModel.h"
#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class SettingProvider;

// Enrolment and the full synchronisation (steps 3 to 11 of the 13 the settings screen shows,
// and the refill); the update check. Keeps nothing between calls.
class SettingServices {
public:
    virtual ~SettingServices() = default;

    // The update check (see KioskUpdateCheck).
    QCoro::Task<void> checkKioskVersion(bool showDialog) { return updateCheck.checkKioskVersion(showDialog); }
    QCoro::Task<VersionControlModel> _getPlometUpdateData() { return updateCheck.getUpdateData(); }

    KioskUpdateCheck updateCheck;

    // The full synchronisation. true: everything was collected and stored, and the progress
    // dialog was closed (by its own route, wherever it is on the stack). false: the enrolment answer did not carry
    // "success" = true; nothing was stored and the dialog is left for the caller. Fails with
    // the first step's error (logged "Update Device"), the dialog left open; a failed refill
    // leaves the local tables, the device record and the two preferences as they were.
    virtual QCoro::Task<bool> updateDevice(QString deviceNumber, QString licenseEmail, SettingProvider& settings, bool withMedia);

    // The enrolment answer object; a refused one fails with its "message" (or the whole object).
    virtual QCoro::Task<Json> addDeviceToApi(QString deviceNumber, QString licenseEmail);
    // General settings, then theme, then the logo and the theme background picture.
    virtual QCoro::Task<SettingsModel> getSettings(bool withMedia);
    // All languages, then the customer languages.
    virtual QCoro::Task<LanguageModel> getLanguages();
    // Empties the eight tables and refills them, then writes the preferences "idleTime" and
    // "languageModel" and the device record, all as one group: when any step fails the tables
    // are rolled back, the preferences restored and the device record left as it was.
    virtual QCoro::Task<void> updateDb(QList<CategoryModel> categories, HomeAdsResponseModel ads, DeviceInfoModel deviceInfo,
                                       LanguageModel languages, PaymentTypesModel paymentTypes, SettingProvider& settings,
                                       SettingsModel settingsModel, bool withMedia);

    virtual QCoro::Task<GeneralSettingsModel> _getGeneralSettings();
    virtual QCoro::Task<KioskThemeSettingsModel> _getKioskThemeSettings();
};
