#pragma once

#include "util/AppError.h"

// A peer refused the connection: nothing listens at its address and port. Told apart by its
// kind, since every platform words the failure differently.
class ConnectionRefused : public AppError {
public:
    using AppError::AppError;

    static bool is(const std::exception_ptr& failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const ConnectionRefused&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};
