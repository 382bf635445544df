#include "core/KioskConfig.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
}  // namespace

QString KioskConfig::key(KioskSetting setting) { return fromView(KioskSettings::entry(setting).key); }

QString KioskConfig::environmentName(const QString& key) {
    QString name = key.toUpper();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("KIOSK_") + name;
}

QString KioskConfig::filePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(dir).filePath(QStringLiteral("kiosk.ini"));
}

QVariant KioskConfig::value(KioskSetting setting) {
    const QString name = key(setting);
    const QByteArray env = qgetenv(environmentName(name).toLatin1().constData());
    if (!env.isNull()) return QString::fromUtf8(env);
    QSettings file(filePath(), QSettings::IniFormat);
    return file.value(name, fromView(KioskSettings::entry(setting).defaultValue));
}

QString KioskConfig::text(KioskSetting setting) { return value(setting).toString(); }

int KioskConfig::integer(KioskSetting setting) {
    bool ok = false;
    const int v = value(setting).toInt(&ok);
    return ok ? v : fromView(KioskSettings::entry(setting).defaultValue).toInt();
}
