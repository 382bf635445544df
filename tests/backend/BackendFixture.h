#pragma once

#include "MessageServerDouble.h"
#include "RecordingLogService.h"
#include "RegistryGuard.h"
#include "app/GVariables.h"
#include "backend/StoredRecords.h"
#include "RunTask.h"
#include "util/AppError.h"

#include <QTest>
#include <memory>
#include <qcoro/qcorotask.h>

// One case's world: a fresh registry, a recording log, the message-server double and a
// stored connection to it.
struct BackendFixture {
    RegistryGuard guard;
    RecordingLogService* log = nullptr;
    InMemoryStoredRecords* records = nullptr;
    MessageServerDouble server;

    BackendFixture() {
        auto recording = std::make_unique<RecordingLogService>();
        log = recording.get();
        GVariables::install<LogService>(std::move(recording));
        auto stored = std::make_unique<InMemoryStoredRecords>();
        records = stored.get();
        StoredRecords::install(std::move(stored));
        server.listen();
    }
    ~BackendFixture() { StoredRecords::install(nullptr); }

    MessageServerLogin login() const {
        MessageServerLogin l;
        l.messageServer = server.host();
        l.messagePort = server.port();
        l.userName = QStringLiteral("kiosk");
        l.password = QStringLiteral("secret");
        l.applicationName = QStringLiteral("KioskApp");
        l.terminalName = QStringLiteral("Kiosk 1");
        l.ticketType = QStringLiteral("Ticket");
        l.departmentName = QStringLiteral("Restaurant");
        return l;
    }
    void storeLogin() { records->login = login(); }
};

// Runs the task to its end; the failure's text, or empty when it succeeded.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const std::exception& e) {
        return AppError::textOf(e);
    }
    return {};
}
