/*
 * Looks up a setting's value in three places in turn: the environment, kiosk.ini, then the
 * declared default. The text and number readers both go through value(), and integer() adds the
 * parsing and the range check. Nothing is kept between calls.
 */
#include "core/KioskConfig.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>
#include <limits>

namespace {
// The length is passed along because a string_view need not end in a null character.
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
    // The test is for null, not for empty: a variable that is set but empty still overrides the
    // file.
    if (!env.isNull()) return QString::fromUtf8(env);
    QSettings file(filePath(), QSettings::IniFormat);
    return file.value(name, fromView(KioskSettings::entry(setting).defaultValue));
}

QString KioskConfig::text(KioskSetting setting) { return value(setting).toString(); }

int KioskConfig::integer(KioskSetting setting) {
    const KioskSettingEntry& entry = KioskSettings::entry(setting);
    const int fallback = fromView(entry.defaultValue).toInt();
    const QString text = value(setting).toString();
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok, 10);
    // A setting declared without a range may hold any int. Comparing in 64 bits first makes the
    // cast below lossless: 3000000000 parses, but is refused here instead of wrapping.
    const KioskRange range = entry.range.bounded ? entry.range : between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (ok && number >= range.least && number <= range.most) return int(number);
    // A wait beyond what a timer takes, a port beyond 16 bits, or no number at all: the kiosk
    // runs on the default, and says so.
    qWarning().noquote() << QStringLiteral("The setting %1 is \"%2\", not a whole number from %3 to %4; its default %5 is used")
                                .arg(key(setting), text.left(40))
                                .arg(range.least)
                                .arg(range.most)
                                .arg(fallback);
    return fallback;
}
