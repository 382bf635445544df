#pragma once

#include <exception>

// What a flow meets when the kiosk ends under it: the page stack it waits on goes, or the
// service it runs in. The flow unwinds at once: no failure is handled or reported on the way,
// nothing more is awaited, and nothing of the service is touched again. The guards of
// core/LoggedOnFailure.h and core/Detached.h pass it on untouched.
class KioskEnding : public std::exception {
public:
    const char* what() const noexcept override { return "The kiosk is ending"; }
};

// Unwinds as above when the failure a flow caught is the kiosk's ending; any other failure is
// left to the caller.
inline void rethrowIfKioskEnding(const std::exception_ptr& failure) {
    if (!failure) return;
    try {
        std::rethrow_exception(failure);
    } catch (const KioskEnding&) {
        throw;
    } catch (...) {
    }
}
