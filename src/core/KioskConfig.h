#pragma once

#include "core/KioskSettings.h"

#include <QString>
#include <QVariant>
#include <chrono>

// Reads the settings of kiosk.ini in the app config folder, each overridable by an environment
// variable KIOSK_<GROUP>_<KEY> (upper case), which is how tests point the kiosk at loopback
// doubles. Only declared settings are read (core/KioskSettings.h): a key and its default live
// there, once.
class KioskConfig {
public:
    // The setting's value, or its default when neither the environment nor the file sets it.
    static QString text(KioskSetting setting);
    // The same as a whole number; its default when the value is not one or lies outside the
    // setting's range (a warning names the key).
    static int integer(KioskSetting setting);
    static std::chrono::seconds seconds(KioskSetting setting) { return std::chrono::seconds(integer(setting)); }

    static QString key(KioskSetting setting);
    static QString environmentName(const QString& key);  // "cloud/graphqlUrl" -> KIOSK_CLOUD_GRAPHQLURL
    static QString filePath();

private:
    static QVariant value(KioskSetting setting);
};
