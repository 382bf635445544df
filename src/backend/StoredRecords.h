#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The stored message-server connection, as the services here use it.
struct MessageServerLogin {
    QString messageServer;
    int messagePort = 0;
    QString userName;
    QString password;
    QString applicationName;
    QString terminalName;
    QString ticketType;
    QString departmentName;

    // "http://", the address, ":" and the port.
    QString messageServerUrl() const { return QStringLiteral("http://%1:%2").arg(messageServer).arg(messagePort); }
};

// The secure records the message-server services read and write: the stored connection
// ("terminalModel") and the token ("tokenModel"). One process-wide instance; the secure
// store plugs in by installing its own.
class StoredRecords {
public:
    virtual ~StoredRecords() = default;

    virtual QCoro::Task<std::optional<MessageServerLogin>> terminal() = 0;
    virtual QCoro::Task<std::optional<QString>> storedAccessToken() = 0;
    // The token answer as received; only called when it holds an access token.
    virtual QCoro::Task<void> storeToken(Json tokenAnswer) = 0;

    static StoredRecords& current();
    static void install(std::unique_ptr<StoredRecords> records);

    // Shorthands through current().
    static QCoro::Task<std::optional<QString>> accessToken();
};

// Keeps the token in memory for the run and holds no connection; the default until the
// secure store is installed, and the tests' store.
class InMemoryStoredRecords : public StoredRecords {
public:
    QCoro::Task<std::optional<MessageServerLogin>> terminal() override { co_return login; }
    QCoro::Task<std::optional<QString>> storedAccessToken() override { co_return token; }
    QCoro::Task<void> storeToken(Json tokenAnswer) override;

    std::optional<MessageServerLogin> login;
    std::optional<QString> token;
    int stores = 0;
};
