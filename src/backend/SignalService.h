#pragma once

#include <qcoro/qcorotask.h>

// The real-time connection to the message server's hub.
class SignalService {
public:
    virtual ~SignalService() = default;
    // Opens a new hub connection; never fails its caller.
    virtual QCoro::Task<void> connect() = 0;
};

// Until the hub client exists no connection is opened.
class NoHubSignalServiceStandIn : public SignalService {
public:
    QCoro::Task<void> connect() override { co_return; }
};
