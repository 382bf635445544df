#pragma once

#include "util/KioskEnding.h"

#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

// Whether a service is still there, for its own flows. A flow that waits on something the
// service does not own (a request, a pause, a connection it holds itself) takes a token
// before the wait and checks it once resumed: when the service went meanwhile (the kiosk
// ends), the check throws KioskEnding and the flow unwinds without touching it.
class Presence {
public:
    using Token = std::shared_ptr<const bool>;

    Presence() = default;
    ~Presence() { *m_present = false; }
    Presence(const Presence&) = delete;
    Presence& operator=(const Presence&) = delete;

    Token token() const { return m_present; }
    static void check(const Token& token) {
        if (!*token) throw KioskEnding();
    }
    // Awaits the task and, however it ends (a failure too), checks the token first. Name the
    // task before awaiting it: g++ 12 may destroy temporaries of a co_await expression twice.
    template <typename T>
    static QCoro::Task<T> within(Token token, QCoro::Task<T> task) {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
            check(token);
            if (failure) std::rethrow_exception(failure);
        } else {
            std::optional<T> value;
            try {
                value = co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
            check(token);
            if (failure) std::rethrow_exception(failure);
            co_return std::move(*value);
        }
    }

private:
    std::shared_ptr<bool> m_present = std::make_shared<bool>(true);
};
