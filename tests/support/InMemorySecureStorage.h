#pragma once

#include "core/SecureStorage.h"

#include <QMap>

// The secure records held in memory, for tests that are not about the keyring itself.
class InMemorySecureStorage : public SecureStorage {
public:
    InMemorySecureStorage() : SecureStorage(QStringLiteral("in-memory")) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!records.contains(key)) co_return std::nullopt;
        co_return records.value(key);
    }
    QCoro::Task<void> write(QString key, QString text) override {
        records.insert(key, text);
        ++writes;
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        records.remove(key);
        co_return;
    }

    QMap<QString, QString> records;
    int writes = 0;
};
