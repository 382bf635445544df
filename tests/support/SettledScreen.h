#pragma once

#include "core/GVariables.h"
#include "core/NavigationService.h"

#include <QTest>

// Waits, as a finger does, until the screen on top takes presses (RouteHandle::settled: drawn,
// its entrance over, its guard run); true at once without a route, false when it has not
// settled within the time.
inline bool waitForSettledScreen(int timeoutMs = TestWait::boundMs) {
    return QTest::qWaitFor(
        [] {
            RouteHandle* top = GVariables::navigator().top();
            return !top || top->settled();
        },
        timeoutMs);
}
