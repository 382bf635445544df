#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// Starts a task that nobody waits for. Whatever it throws is caught and logged under the
// stage, so no exception ever reaches the event loop; a task ended because the page stack
// went away is not logged.
void detached(QCoro::Task<void> task, const QString& stage);

// Detached tasks that have not ended yet: a test waits for them before it tears the services down.
int detachedTasksRunning();
