#pragma once

#include "core/LogModel.h"

#include <qcoro/qcorotask.h>

// The one way a step reports itself. Sending never fails its caller.
class LogService {
public:
    virtual ~LogService() = default;
    virtual QCoro::Task<void> sendLog(LogModel event) = 0;
};
