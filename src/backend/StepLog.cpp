/*
 * Packs a step's stage, request, response and error into one LogModel and sends it through a
 * LogService. The form without a log takes the shared one from GVariables and returns the other
 * overload's task, so both follow the same path.
 */
#include "backend/StepLog.h"

#include "core/GVariables.h"
#include "core/LogService.h"

QCoro::Task<void> sendStepLog(QString stage, std::optional<Json> request, std::optional<QString> response,
                              std::optional<QString> error) {
    return sendStepLog(GVariables::logService(), std::move(stage), std::move(request), std::move(response), std::move(error));
}

QCoro::Task<void> sendStepLog(LogService& log, QString stage, std::optional<Json> request, std::optional<QString> response,
                              std::optional<QString> error) {
    // Built as a named value: g++ 12 mishandles braced temporaries inside co_await.
    LogModel event;
    event.stage = std::move(stage);
    event.request = std::move(request);
    event.response = std::move(response);
    event.error = std::move(error);
    co_await log.sendLog(std::move(event));
}
