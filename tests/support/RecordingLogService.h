/*
 * Appends each logged event to a list before sendLog returns, since a QCoro task starts at once,
 * and filters that list by exact stage.
 */
#pragma once

#include "core/LogService.h"

#include <QList>

// Keeps every event a test's code logs.
class RecordingLogService : public LogService {
public:
    QCoro::Task<void> sendLog(LogModel event) override {
        events.append(event);
        co_return;
    }
    QList<LogModel> eventsWithStage(const QString& stage) const {
        QList<LogModel> found;
        for (const LogModel& e : events)
            if (e.stage == stage) found.append(e);
        return found;
    }
    QList<LogModel> events;
};
