#pragma once

#include "app/SecureStorage.h"

#include <QHash>

// Secure records kept in memory, for tests that are not about the keyring itself.
class MemorySecureStorage : public SecureStorage {
public:
    MemorySecureStorage() : SecureStorage(QStringLiteral("memory")) {}
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!records.contains(key)) co_return std::nullopt;
        co_return records.value(key);
    }
    QCoro::Task<void> write(QString key, QString text) override {
        records.insert(key, text);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        records.remove(key);
        co_return;
    }
    QHash<QString, QString> records;
};
