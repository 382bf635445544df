#include "core/KioskConfig.h"

#include <QSettings>
#include <QStandardPaths>
#include <QDir>

QString KioskConfig::environmentName(const QString& key) {
    QString name = key.toUpper();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("KIOSK_") + name;
}

QString KioskConfig::filePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(dir).filePath(QStringLiteral("kiosk.ini"));
}

QVariant KioskConfig::value(const QString& key, const QVariant& fallback) {
    const QByteArray env = qgetenv(environmentName(key).toLatin1().constData());
    if (!env.isNull()) return QString::fromUtf8(env);
    QSettings file(filePath(), QSettings::IniFormat);
    return file.value(key, fallback);
}

QString KioskConfig::text(const QString& key, const QString& fallback) {
    return value(key, fallback).toString();
}

int KioskConfig::integer(const QString& key, int fallback) {
    bool ok = false;
    const int v = value(key, fallback).toInt(&ok);
    return ok ? v : fallback;
}
