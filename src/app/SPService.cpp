/*
 * Keeps preferences in an INI file through QSettings. init() must succeed before any read or
 * write, and every change is synced to disk at once, its result telling the caller whether that
 * worked.
 */
#include "app/SPService.h"

#include "util/AppError.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

SPService::SPService() = default;
SPService::~SPService() = default;

QString SPService::filePath() const {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("preferences.ini"));
}

QCoro::Task<void> SPService::init() {
    // A repeated call keeps the store already loaded.
    if (m_store) co_return;
    const QString path = filePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw AppError(QStringLiteral("Cannot create the preferences folder for %1").arg(path));
    auto store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (store->status() != QSettings::NoError)
        throw AppError(QStringLiteral("Cannot read the preferences file %1").arg(path));
    // Kept only after the status check, so a failed init() leaves isLoaded() false and can be
    // tried again.
    m_store = std::move(store);
    co_return;
}

QSettings& SPService::store() const {
    // Every access passes here, so use before init() throws instead of dereferencing null.
    if (!m_store) throw AppError(QStringLiteral("Preferences read before they were loaded"));
    return *m_store;
}

bool SPService::sync() {
    // QSettings writes lazily; syncing makes the status reflect this write.
    store().sync();
    return store().status() == QSettings::NoError;
}

QVariant SPService::value(const QString& key) const { return store().value(key); }

bool SPService::setValue(const QString& key, const QVariant& value) {
    store().setValue(key, value);
    return sync();
}

bool SPService::remove(const QString& key) {
    store().remove(key);
    return sync();
}

bool SPService::clearAll() {
    store().clear();
    return sync();
}
