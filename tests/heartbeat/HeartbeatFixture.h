#pragma once

#include "LoopbackHttpServer.h"
#include "TestWorld.h"
#include "WorkInFlight.h"
#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "backend/AuthServices.h"
#include "backend/OnlineNotifyService.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QTest>
#include <memory>
#include <optional>

// Counts token reloads; fails them when told to.
class CountingAuthServices : public AuthServices {
public:
    QCoro::Task<std::optional<TokenModel>> reloadToken() override {
        ++reloads;
        if (failure) throw AppError(*failure);
        co_return TokenModel{};
    }
    int reloads = 0;
    std::optional<QString> failure;
};

// One case's world: a fresh registry with a recording log, a scratch cache file, a fixed
// device number, a counting token reload and the cloud GraphQL endpoint on loopback.
struct HeartbeatFixture {
    TestWorld world;
    RecordingLogService* log = nullptr;
    FixedDeviceNumber* device = nullptr;
    CountingAuthServices* auth = nullptr;
    LoopbackHttpServer cloud;

    HeartbeatFixture() {
        world.withScratchFolders().withLog().withDeviceNumber().withDatabase();
        log = &world.log();
        device = &world.device();
        auth = &world.install<AuthServices>(std::make_unique<CountingAuthServices>());
        world.install<OnlineNotifyService>(std::make_unique<OnlineNotifyService>());
        cloud.listen();
        cloud.script(QStringLiteral("/v1/graphql"),
                     HttpReply::json("{\"data\":{\"update_Kiosks\":{\"affected_rows\":1}}}"));
        world.withSettings({{QStringLiteral("cloud/graphqlUrl"), cloud.url().toString()},
                            {QStringLiteral("cloud/adminSecret"), QStringLiteral("admin-secret-for-tests")}});
    }
    ~HeartbeatFixture() {
        // Lets a heartbeat still in flight see its answer before the registry goes.
        waitForWorkInFlight();
    }

    Database& database() { return *waitForTask(GVariables::dbHelper().getDatabase()); }
    void storeSettingsRow() { database().insert(database().settingsTable(), SettingsTableData{.id = 1, .masterUserId = 7}); }
    void emptyTables() { waitForTask(GVariables::dbHelper().deleteTables()); }
    qsizetype heartbeats() const { return cloud.requestsTo(QStringLiteral("/v1/graphql")).size(); }
};
