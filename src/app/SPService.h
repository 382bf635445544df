#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <qcoro/qcorotask.h>

class QSettings;

// The preferences: an INI file in the app data folder. Nothing reads a preference before
// init() has loaded the store.
class SPService {
public:
    SPService();
    virtual ~SPService();

    QCoro::Task<void> init();
    bool isLoaded() const { return m_store != nullptr; }
    QString filePath() const;

    QVariant value(const QString& key) const;
    // A write counts as done once the file is written and reads back clean.
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    bool clearAll();

private:
    QSettings& store() const;
    bool sync();

    std::unique_ptr<QSettings> m_store;
};
