#pragma once

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Runs a task to its end in a nested event loop and hands back its value or rethrows its
// failure. (QCoro::waitFor never returns when the task throws.)
template <typename T>
T waitForTask(QCoro::Task<T> task) {
    std::exception_ptr failure;
    auto guarded = [&]() -> QCoro::Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                co_return true;
            } else {
                co_return std::optional<T>(co_await std::move(task));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        co_return {};
    };
    auto result = QCoro::waitFor(guarded());
    if (failure) std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}
