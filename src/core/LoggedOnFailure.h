#pragma once

#include "util/AppError.h"
#include "util/KioskEnding.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

// A coroutine cannot co_await inside a catch block, so a step whose failure is to be logged
// (or cleaned up after) is run by one of these: the failure is kept, the awaited part runs
// after the catch, and the caller sees the step's own error.
//
// A flow that unwinds because the kiosk ends (KioskEnding) is no failure: each guard passes
// it on at once, handling and logging nothing.
//
// A step is a task, or a callable returning a task or a plain value; a callable runs inside
// the guard, so a synchronous throw counts too. The guard keeps a callable alive until its
// task has ended. A lambda written inside a co_await expression captures by reference only:
// g++ 12 may destroy such a temporary twice, which only a closure without owned members
// survives.

namespace StepGuard {

template <typename Step, bool = QCoro::detail::isTask_v<Step>>
struct Value {
    using Returned = std::invoke_result_t<Step&>;
    using type = typename QCoro::detail::isTask<Returned>::return_type;
};

template <typename Step>
struct Value<Step, true> {
    using type = typename Step::value_type;
};

template <typename Step>
using ValueOf = typename Value<Step>::type;

template <typename Step>
QCoro::Task<ValueOf<Step>> run(Step& step) {
    if constexpr (QCoro::detail::isTask_v<Step>)
        co_return co_await std::move(step);
    else if constexpr (QCoro::detail::isTask_v<std::invoke_result_t<Step&>>)
        co_return co_await step();
    else
        co_return step();
}

}  // namespace StepGuard

// Sends an error event: the stage and the failure's text. Logging never fails its caller: a
// log that throws itself is dropped, the step's own failure is the one to report.
QCoro::Task<void> sendErrorLog(QString stage, QString error);

// Runs the step; when it fails, `onFailure(failure)` runs (awaited when it returns a task)
// and the step's error is thrown on.
template <typename Step, typename OnFailure>
QCoro::Task<StepGuard::ValueOf<Step>> rethrowAfter(Step step, OnFailure onFailure) {
    std::exception_ptr failure;
    try {
        co_return co_await StepGuard::run(step);
    } catch (const KioskEnding&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if constexpr (QCoro::detail::isTask_v<std::invoke_result_t<OnFailure&, std::exception_ptr>>)
        co_await onFailure(failure);
    else
        onFailure(failure);
    std::rethrow_exception(failure);
}

// Runs the step; when it fails, its text goes to the log as an error event of the stage and
// the step's error is thrown on.
template <typename Step>
QCoro::Task<StepGuard::ValueOf<Step>> loggedOnFailure(QString stage, Step step) {
    return rethrowAfter(std::move(step), [stage = std::move(stage)](std::exception_ptr failure) {
        return sendErrorLog(stage, AppError::textOf(failure));
    });
}

// A step's failure as a task's value (a task cannot carry a bare exception_ptr): it reads as
// the exception_ptr itself.
struct CaughtFailure {
    std::exception_ptr error;
    operator std::exception_ptr() const { return error; }
};

// Runs a step without a value and hands back its failure instead of throwing it (null when
// the step succeeded).
template <typename Step>
QCoro::Task<CaughtFailure> caughtFailure(Step step) {
    CaughtFailure caught;
    try {
        co_await StepGuard::run(step);
    } catch (const KioskEnding&) {
        throw;
    } catch (...) {
        caught.error = std::current_exception();
    }
    co_return caught;
}
