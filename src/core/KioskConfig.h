#pragma once

#include <QString>
#include <QVariant>

// Endpoints, ports, time-outs and secrets: read from kiosk.ini in the app config folder,
// each overridable by an environment variable KIOSK_<GROUP>_<KEY> (upper case), which is how
// tests point the kiosk at loopback doubles.
class KioskConfig {
public:
    static QVariant value(const QString& key, const QVariant& fallback = {});
    static QString text(const QString& key, const QString& fallback = {});
    static int integer(const QString& key, int fallback);

    static QString environmentName(const QString& key);  // "cloud/graphqlUrl" -> KIOSK_CLOUD_GRAPHQLURL
    static QString filePath();
};
