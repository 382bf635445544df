#pragma once

#include "backend/RequestModel.h"
#include "util/JsonRead.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

// How every catalogue reader treats the cloud's answer: GraphQL "errors" fail unlogged with
// their value; otherwise the answer is logged under the reader's stage and turned into the
// result. Any other failure (the request, an answer without data, a field of the wrong kind)
// is logged under the stage and passed on, so a reader never returns partial data.
namespace CloudReader {

struct Options {
    // Prefixed to the failure's text ("Get Customer Languages: ").
    QString failurePrefix;
    // Whether the answer and failures are logged at all.
    bool log = true;
};

// The failure a reader throws (a task cannot carry a bare exception_ptr as its value).
struct Failure {
    std::exception_ptr error;
};

// Logs the failure under the stage (unless the options say not to) and gives the failure to
// throw: the same one, or with the prefix a new text.
QCoro::Task<Failure> failed(QString stage, std::exception_ptr failure, Options options);

// Sends the request and gives the decoded answer that passed the rules above, or fails.
QCoro::Task<Json> fetch(RequestModel model, QString stage, Options options = {});

// Sends, then builds the result from the answer; a build failure is handled like a bad answer.
template <typename T>
QCoro::Task<T> read(RequestModel model, QString stage, std::function<T(const Json&)> build, Options options = {}) {
    const Json answer = co_await fetch(std::move(model), stage, options);
    std::exception_ptr failure;
    try {
        co_return build(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    const Failure thrown = co_await failed(stage, failure, options);
    std::rethrow_exception(thrown.error);
}

}  // namespace CloudReader
