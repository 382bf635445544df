#pragma once

#include "util/AppError.h"

// A request that got no complete answer within its time-out.
class RequestTimeout : public AppError {
public:
    using AppError::AppError;
};
