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

    // A later value of a key wins.
    void add(const QList<QPair<QString, QString>>& settings) {
        for (const auto& [key, value] : settings) put(KioskConfig::environmentName(key), value);
    }
    // Variables already named as overrides ("KIOSK_CLOUD_RESTURL").
    void addVariables(const QMap<QString, QString>& variables) {
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) put(it.key(), it.value());
    }

private:
    void put(const QString& name, const QString& value) {
        if (!m_names.contains(name)) m_names << name;
        qputenv(name.toLatin1().constData(), value.toUtf8());
    }

    QStringList m_names;
};
