#include "backend/CloudReader.h"

#include "core/GVariables.h"
#include "core/Detached.h"
#include "core/LogService.h"
#include "backend/ApiService.h"
#include "util/AppError.h"

namespace {

QCoro::Task<void> send(LogModel event) {
    try {
        co_await GVariables::logService().sendLog(std::move(event));
    } catch (...) {
        // Logging never fails a reader.
    }
}

// An answer's log event goes on behind the reader: a setup reads two answers for each product
// one after another, and waiting for the collector to take each event doubled the time of a
// large menu's setup. At most this many go on at once; beyond them the reader waits for its
// own, as before, so a slow collector holds the reads back instead of piling events up.
constexpr int answersLoggedBehind = 4;
int answersLogging = 0;

QCoro::Task<void> sendBehind(LogModel event) {
    ++answersLogging;
    co_await send(std::move(event));
    --answersLogging;
}

}  // namespace

QCoro::Task<CloudReader::Failure> CloudReader::failed(QString stage, std::exception_ptr failure, Options options) {
    if (options.log) {
        LogModel event;
        event.stage = stage;
        event.error = AppError::textOf(failure);
        co_await send(std::move(event));
    }
    if (options.failurePrefix.isEmpty()) co_return Failure{failure};
    co_return Failure{std::make_exception_ptr(AppError(options.failurePrefix + AppError::textOf(failure)))};
}

QCoro::Task<Json> CloudReader::fetch(RequestModel model, QString stage, Options options) {
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await GVariables::apiService().request(model);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const Failure thrown = co_await failed(stage, failure, options);
        std::rethrow_exception(thrown.error);
    }

    const auto errors = answer.find("errors");
    if (errors != answer.end() && !errors->is_null()) {
        // The cloud refused the document: its errors go to the caller as they are, unlogged.
        const Json value = *errors;
        const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonRead::dump(value);
        if (!options.failurePrefix.isEmpty()) throw AppError(value, options.failurePrefix + text);
        throw AppError(value, text);
    }
    if (options.log) {
        LogModel event;
        event.stage = stage;
        event.request = model.body.value_or(Json::object());
        event.response = JsonRead::dump(answer);
        if (answersLogging < answersLoggedBehind)
            detached(sendBehind(std::move(event)), stage);
        else
            co_await send(std::move(event));
    }
    co_return answer;
}
