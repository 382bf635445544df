#pragma once

#include "core/Detached.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QTest>

// Waits until no request is under way (a heartbeat, a probe, a log post), so that none is
// answered into the services of a registry about to go. False when one is still out at the
// bound; the caller goes on as it would have.
inline bool waitForRequestsInFlight(int timeoutMs = TestWait::boundMs) {
    return QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty(); }, timeoutMs);
}

// As waitForRequestsInFlight, and until no task runs that nobody waits for. Only where no page
// is open: a dialog's own task runs until the dialog closes.
inline bool waitForWorkInFlight(int timeoutMs = TestWait::boundMs) {
    return QTest::qWaitFor(
        [] { return detachedTasksRunning() == 0 && QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty(); }, timeoutMs);
}
