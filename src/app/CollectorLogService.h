#pragma once

#include "app/CloudLogInsert.h"
#include "core/LogService.h"

#include <QString>
#include <chrono>
#include <functional>

// The kiosk's log service: every event goes to the log collector; an error event first becomes
// a row of the cloud's Logs table. Nothing is sent while remote logging is off, no secret leaves
// the kiosk, and a failure to send never reaches the step that logs.
class CollectorLogService : public LogService {
public:
    // Reads the settings "logCollector/host", "logCollector/port" (80), "log/timeoutMs" and the
    // cloud settings of CloudLogInsert.
    CollectorLogService();

    static inline const QString sendLogErrorStage = QStringLiteral("Send Log Error");

    QCoro::Task<void> sendLog(LogModel event) override;

    QString collectorHost;
    int collectorPort = 80;
    // Bounds every request, so a silent peer never holds up the step that logs for long.
    std::chrono::milliseconds timeout;
    CloudLogInsert cloud;
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };

private:
    // One event; a failed insert or post sends one "Send Log Error" event, which itself is
    // never inserted nor reported again.
    QCoro::Task<void> deliver(LogModel event);
    QCoro::Task<void> report(const QString& failure);
    QCoro::Task<void> post(QByteArray body);
};
