#pragma once

#include "MessageServerDouble.h"
#include "TaskFailure.h"
#include "TestLogin.h"
#include "TestWorld.h"
#include "core/GVariables.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "util/WaitForTask.h"
#include "util/AppError.h"

#include <QTest>
#include <memory>
#include <qcoro/qcorotask.h>

// One case's world: a fresh registry, a recording log, in-memory secure records and the
// message-server double, with helpers to store a connection and a token for it.
struct BackendFixture {
    TestWorld world;
    RecordingLogService* log = &world.withLog().log();
    InMemorySecureStorage* secure = &world.withSecureStorage().secure();
    MessageServerDouble server;

    BackendFixture() { server.listen(); }

    TerminalModel login() const {
        return testLogin(server);
    }
    void storeLogin() { secure->records.insert(QStringLiteral("terminalModel"), JsonRead::dump(login().toJson())); }
    void storeToken(const QString& accessToken) {
        TokenModel token;
        token.accessToken = accessToken;
        secure->records.insert(QStringLiteral("tokenModel"), JsonRead::dump(token.toJson()));
    }
    std::optional<QString> storedAccessToken() const {
        if (!secure->records.contains(QStringLiteral("tokenModel"))) return std::nullopt;
        return TokenModel::fromJson(JsonRead::parse(secure->records.value(QStringLiteral("tokenModel")))).accessToken;
    }
};
