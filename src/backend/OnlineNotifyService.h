#pragma once

#include <qcoro/qcorotask.h>

// The heartbeat to the cloud.
class OnlineNotifyService {
public:
    virtual ~OnlineNotifyService() = default;
    // With init: reloads the token, sends one heartbeat and arms the periodic timer.
    virtual QCoro::Task<void> onlineNotifyTimer(bool init = false) = 0;
};

// Until the heartbeat exists nothing is sent.
class NoHeartbeatOnlineNotifyServiceStandIn : public OnlineNotifyService {
public:
    QCoro::Task<void> onlineNotifyTimer(bool) override { co_return; }
};
