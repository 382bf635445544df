#pragma once

#include "FixedDeviceNumber.h"
#include "LoopbackHttpServer.h"
#include "RecordingLogService.h"
#include "RegistryGuard.h"
#include "ScratchFolders.h"
#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "backend/AuthServices.h"
#include "backend/OnlineNotifyService.h"
#include "db/Database.h"
#include "db/DatabaseHelper.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QTemporaryDir>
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
    ScratchFolders folders;
    RegistryGuard guard;
    QTemporaryDir cacheFolder;
    RecordingLogService* log = nullptr;
    FixedDeviceNumber* device = nullptr;
    CountingAuthServices* auth = nullptr;
    LoopbackHttpServer cloud;

    HeartbeatFixture() {
        auto recording = std::make_unique<RecordingLogService>();
        log = recording.get();
        GVariables::install<LogService>(std::move(recording));
        auto number = std::make_unique<FixedDeviceNumber>();
        device = number.get();
        GVariables::install<DeviceInfoFunc>(std::move(number));
        auto counting = std::make_unique<CountingAuthServices>();
        auth = counting.get();
        GVariables::install<AuthServices>(std::move(counting));
        GVariables::install<DatabaseHelper>(std::make_unique<DatabaseHelper>(cacheFolder.path()));
        GVariables::install<OnlineNotifyService>(std::make_unique<OnlineNotifyService>());
        cloud.listen();
        cloud.script(QStringLiteral("/v1/graphql"),
                     HttpReply::json("{\"data\":{\"update_Kiosks\":{\"affected_rows\":1}}}"));
        qputenv("KIOSK_CLOUD_GRAPHQLURL", cloud.url().toString().toUtf8());
        qputenv("KIOSK_CLOUD_ADMINSECRET", "admin-secret-for-tests");
    }
    ~HeartbeatFixture() {
        // Lets a heartbeat still in flight see its answer before the registry goes.
        QTest::qWait(30);
        qunsetenv("KIOSK_CLOUD_GRAPHQLURL");
        qunsetenv("KIOSK_CLOUD_ADMINSECRET");
    }

    Database& database() { return *waitForTask(GVariables::dbHelper().getDatabase()); }
    void storeSettingsRow() { database().insert(database().settingsTable(), SettingsTableData{.id = 1, .masterUserId = 7}); }
    void emptyTables() { waitForTask(GVariables::dbHelper().deleteTables()); }
    qsizetype heartbeats() const { return cloud.requestsTo(QStringLiteral("/v1/graphql")).size(); }
};
