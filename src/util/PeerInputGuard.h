#pragma once

#include <exception>
#include <functional>
#include <utility>

// Wraps a slot that handles what a peer sent (a socket read, a message, a reply). Whatever the
// handler throws is logged under its name and goes no further: an exception that left a slot
// would unwind through Qt's event loop and end the kiosk.
namespace PeerInputGuard {

void report(const char* handler, std::exception_ptr failure);

template <typename Handler>
auto guarded(const char* handler, Handler body) {
    return [handler, body = std::move(body)](auto&&... args) {
        try {
            std::invoke(body, std::forward<decltype(args)>(args)...);
        } catch (...) {
            report(handler, std::current_exception());
        }
    };
}

}  // namespace PeerInputGuard
