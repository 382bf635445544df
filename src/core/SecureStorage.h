#pragma once

#include "util/JsonRead.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct DeviceInfoModel;
struct TerminalModel;
struct TokenModel;

// The secure records, kept in the system keyring (Secret Service on Linux, Credential Store on
// Windows); never in a plain file. Every write and delete opens its own keyring job; a key is
// read from the keyring once, later reads get what this store last read or wrote under it:
// every Secret Service read keeps a few kilobytes in the keyring library for the rest of the
// run, and the kiosk reads its records several times per order.
class SecureStorage {
public:
    // The keyring service the records are filed under; by default organisation/application name.
    explicit SecureStorage(QString service = defaultService());
    virtual ~SecureStorage();

    static QString defaultService();

    // Every key the kiosk writes. The keyring cannot list a service's keys, so clear() deletes these.
    static const QStringList& keys();
    static inline const QString terminalModelKey = QStringLiteral("terminalModel");
    static inline const QString tokenModelKey = QStringLiteral("tokenModel");
    static inline const QString deviceInfoKey = QStringLiteral("deviceInfo");
    static inline const QString settingsJsonKey = QStringLiteral("settingsJsonString");
    static inline const QString settingsPasswordKey = QStringLiteral("settingsPassword");

    // The text under a key; none when the key is absent. A keyring failure throws AppError.
    virtual QCoro::Task<std::optional<QString>> read(QString key);
    // Stores the text under the key, replacing an earlier one; reads get it from the start,
    // and after a failure from the keyring again.
    virtual QCoro::Task<void> write(QString key, QString text);
    // Deletes the key; an absent key is not a failure.
    virtual QCoro::Task<void> remove(QString key);

    // A record stored as the JSON text of one object; a text of any other form throws AppError.
    QCoro::Task<std::optional<Json>> readObject(QString key);
    QCoro::Task<void> writeObject(QString key, Json object);

    // The kiosk's records, each the JSON text of its own form; none when never written.
    QCoro::Task<std::optional<TerminalModel>> getTerminalModel();
    QCoro::Task<void> setTerminalModel(TerminalModel model);
    // The token's expiry is set anew from now whenever it is read.
    QCoro::Task<std::optional<TokenModel>> getToken();
    QCoro::Task<void> setToken(TokenModel token);
    QCoro::Task<std::optional<DeviceInfoModel>> getDeviceInfoModel();
    QCoro::Task<void> setDeviceInfoModel(DeviceInfoModel model);

    // Deletes every secure record of the kiosk.
    QCoro::Task<void> clear();

    // How long one keyring job may take (a locked keyring could otherwise wait for ever).
    std::chrono::milliseconds jobTimeout{30000};

private:
    // What the keyring holds under each key as this store last read or wrote it (none: absent),
    // and per key how many writes and deletes have started, so that a read overtaken by one is
    // not remembered. Shared with running operations, which may outlive the store.
    struct Known {
        QHash<QString, std::optional<QString>> texts;
        QHash<QString, quint64> changes;
    };

    QString m_service;
    std::shared_ptr<Known> m_known = std::make_shared<Known>();
};
