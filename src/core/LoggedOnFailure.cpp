#include "core/LoggedOnFailure.h"

#include "core/GVariables.h"
#include "core/LogService.h"

QCoro::Task<void> sendErrorLog(QString stage, QString error) {
    // Built as a named value: g++ 12 destroys a brace-built record inside co_await twice.
    LogModel event;
    event.stage = std::move(stage);
    event.error = std::move(error);
    try {
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
        // The step's failure is the one to report.
    }
}
