#pragma once

#include "app/LogModel.h"

#include <qcoro/qcorotask.h>

// The one way a step reports itself. Sending never fails its caller.
class LogService {
public:
    virtual ~LogService() = default;
    virtual QCoro::Task<void> sendLog(LogModel event) = 0;
};

// Until the collector client exists the kiosk writes events to the console only.
class ConsoleOnlyLogServiceStandIn : public LogService {
public:
    QCoro::Task<void> sendLog(LogModel event) override;
};
