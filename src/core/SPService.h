#pragma once

#include "models/UsbPrinterDevice.h"
#include "util/JsonRead.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QSettings;
struct LanguageModel;

// The preferences: an INI file in the app data folder, plus the settings form record, which
// holds the point-of-sale password and therefore lives in the secure records. Nothing reads a
// preference before init() has loaded the store. Setters answer whether the store took the write.
class SPService {
public:
    SPService();
    virtual ~SPService();

    static inline const QString masterUserIdKey = QStringLiteral("masterUserId");
    static inline const QString licenseEmailKey = QStringLiteral("licenseEmail");
    static inline const QString logStatusKey = QStringLiteral("logStatus");
    static inline const QString userAvailableKey = QStringLiteral("userAvailable");
    static inline const QString languageModelKey = QStringLiteral("languageModel");
    static inline const QString usbPrinterDeviceKey = QStringLiteral("usbPrinterDevice");
    static inline const QString idleTimeKey = QStringLiteral("idleTime");
    static inline const QString settingsJsonKey = QStringLiteral("settingsJsonString");
    static inline const QString madeDeviceNumberKey = QStringLiteral("madeDeviceNumber");
    static inline const QString replacedDatabaseKey = QStringLiteral("replacedLocalDatabase");

    // Opens the store and loads the settings form record; a form record an earlier version left
    // among the plain preferences is moved into the secure records.
    QCoro::Task<void> init();
    bool isLoaded() const { return m_store != nullptr; }
    QString filePath() const;

    QVariant value(const QString& key) const;
    // A write counts as done once the file is written and reads back clean.
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    std::optional<qint64> getMasterUserId() const;
    QCoro::Task<bool> setMasterUserId(qint64 id);

    std::optional<QString> getLicenseEmail() const;
    QCoro::Task<bool> setLicenseEmail(QString email);

    bool getLogStatus() const;  // on when never written
    QCoro::Task<bool> setLogStatus(bool on);

    // The settings form record: a JSON object of texts, none when never saved.
    std::optional<Json> getSettingJson() const;
    QCoro::Task<void> setSettingsJson(Json form);

    bool getUserAvailable() const;  // false when never written
    QCoro::Task<bool> setUserAvailable();

    // The "languageModel" preference, kept as the record's JSON text.
    std::optional<LanguageModel> getLanguageModel() const;
    QCoro::Task<bool> setLanguageModel(LanguageModel model);

    std::optional<UsbPrinterDevice> getUsbPrinterDevice() const;
    // No printer: nothing is written and the answer is false.
    QCoro::Task<bool> setUsbPrinterDevice(std::optional<UsbPrinterDevice> printer);

    int getIdleTime() const;  // minutes; 1 when never written
    // No value: nothing is written and the answer is false.
    QCoro::Task<bool> setIdleTime(std::optional<int> minutes);

    // The device number the kiosk made for itself on a machine that gives no id; none until made.
    std::optional<QString> getMadeDeviceNumber() const;
    bool setMadeDeviceNumber(const QString& number);

    // Where a local cache of another schema version was moved aside, while no synchronisation
    // has filled the empty one that took its place; none otherwise.
    std::optional<QString> getReplacedDatabase() const;
    bool setReplacedDatabase(const QString& asidePath);
    bool forgetReplacedDatabase();

    // Removes every preference and forgets the settings form record, here and in the secure
    // records. A made device number stays: it is the kiosk's identity, as the machine's own id
    // would be, and the kiosk must stay one device after its settings are wiped.
    QCoro::Task<bool> clearAll();

private:
    QSettings& store() const;
    bool sync();
    std::optional<Json> objectValue(const QString& key) const;
    QCoro::Task<void> loadSettingsForm();

    std::unique_ptr<QSettings> m_store;
    std::optional<Json> m_settingsForm;
};
