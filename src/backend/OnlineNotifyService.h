#pragma once

#include "backend/Mutations.h"

#include <QTimer>
#include <chrono>
#include <qcoro/qcorotask.h>

// The heartbeat to the cloud: while the local database holds settings, the kiosk writes its
// local time into its cloud kiosk row once at start and then every `interval`. One chain per
// service: a new start re-arms the one pending timer instead of adding a second chain, so the
// restart after every synchronisation never doubles the heartbeats.
class OnlineNotifyService {
public:
    OnlineNotifyService();
    virtual ~OnlineNotifyService();

    // With init: reloads the message-server token and sends one heartbeat, then arms the
    // timer. Without settings rows nothing is sent and no timer is armed, unless a refill is
    // running (its emptied tables are not yet the outcome): then only the timer is armed. A
    // failing settings read or token reload is logged ("Online Notify Request") and arms no
    // timer. Never fails.
    virtual QCoro::Task<void> onlineNotifyTimer(bool init = false);
    // Sends one heartbeat. GraphQL errors in the answer and every other failure are logged
    // ("Send Online Check") and passed on.
    virtual QCoro::Task<void> _sendOnlineCheck();

    // The timer's handler: starts one heartbeat, then starts again without init.
    void onTimer();
    // Whether a timer is armed.
    bool timerArmed() const { return m_timer.isActive(); }

    std::chrono::milliseconds interval{std::chrono::seconds(300)};
    // Builds the heartbeat document (tests fix its clock).
    Mutations mutations;

private:
    QTimer m_timer;
};
