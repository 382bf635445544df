#include "core/Detached.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "core/RouteHandle.h"
#include "util/AppError.h"
#include "util/KioskEnding.h"

namespace {

int running = 0;

struct Running {
    Running() { ++running; }
    ~Running() { --running; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

QCoro::Task<void> guard(QCoro::Task<void> task, QString stage) {
    const Running counted;
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (const KioskEnding&) {
        co_return;  // the end of the run (the page stack went away): no failure of the task
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    try {
        LogModel event;
        event.stage = stage;
        event.error = AppError::textOf(failure);
        co_await GVariables::logService().sendLog(event);
    } catch (...) {
        qWarning("A detached task and its log both failed");
    }
}

}  // namespace

void detached(QCoro::Task<void> task, const QString& stage) {
    // The guard runs on by itself once its Task handle is dropped.
    guard(std::move(task), stage);
}

int detachedTasksRunning() { return running; }
