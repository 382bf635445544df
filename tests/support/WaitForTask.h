#pragma once

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Waits for a task in a nested event loop like QCoro::waitFor, but also when the task fails:
// its exception is rethrown here (QCoro::waitFor never returns from a failed task).
template <typename T>
T waitForTask(QCoro::Task<T> task) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        auto run = [&]() -> QCoro::Task<void> {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        QCoro::waitFor(run());
        if (failure) std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                result.emplace(co_await std::move(task));
            } catch (...) {
                failure = std::current_exception();
            }
        };
        QCoro::waitFor(run());
        if (failure) std::rethrow_exception(failure);
        return std::move(*result);
    }
}
