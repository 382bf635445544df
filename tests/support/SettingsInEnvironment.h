#pragma once

#include "core/KioskConfig.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// Kiosk settings by key ("cloud/graphqlUrl", ...) put into this process's environment as their
// KIOSK_... overrides for as long as it lives, the way the demo script hands them to the kiosk.
class SettingsInEnvironment {
public:
    explicit SettingsInEnvironment(const QList<QPair<QString, QString>>& settings) { add(settings); }
    ~SettingsInEnvironment() {
        for (const QString& name : m_names) qunsetenv(name.toLatin1().constData());
    }
    SettingsInEnvironment(const SettingsInEnvironment&) = delete;
    SettingsInEnvironment& operator=(const SettingsInEnvironment&) = delete;

    // A later value of a key wins. A key the kiosk does not read stops the test: a misspelt
    // key would leave the kiosk on its default and the test proving something else.
    void add(const QList<QPair<QString, QString>>& settings) {
        for (const auto& [key, value] : settings) {
            if (!KioskSettings::find(key.toStdString()))
                qFatal("The kiosk reads no setting named %s (core/KioskSettings.h)", qPrintable(key));
            put(KioskConfig::environmentName(key), value);
        }
    }
    // Variables already named as overrides ("KIOSK_CLOUD_RESTURL").
    void addVariables(const QMap<QString, QString>& variables) {
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
            if (!declaredVariable(it.key())) qFatal("No setting of the kiosk is overridden by %s", qPrintable(it.key()));
            put(it.key(), it.value());
        }
    }

private:
    static bool declaredVariable(const QString& name) {
        for (const KioskSettingEntry& entry : KioskSettings::entries)
            if (KioskConfig::environmentName(KioskConfig::key(entry.setting)) == name) return true;
        return false;
    }

    void put(const QString& name, const QString& value) {
        if (!m_names.contains(name)) m_names << name;
        qputenv(name.toLatin1().constData(), value.toUtf8());
    }

    QStringList m_names;
};
