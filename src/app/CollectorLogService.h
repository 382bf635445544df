#pragma once

#include "app/CloudLogInsert.h"
#include "core/LogService.h"

#include <QString>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class LogOutbox;

// The kiosk's log service: every event goes to the log collector; an error event first becomes
// a row of the cloud's Logs table. Nothing is sent while remote logging is off, no secret leaves
// the kiosk, and a failure to send never reaches the step that logs.
//
// A step's event is kept in an outbox file (on the disk when sendLog completes) before anything
// is sent, so the step waits for neither peer and not even a crash loses it. Delivery goes on
// behind the steps, in order, each request bounded by "log/timeoutMs": the Logs row of an error
// event first, then the collector's post. What a peer did not take waits and is sent again, in
// order, once the collector answers: after any event it takes, and every "log/retrySeconds"
// while events wait, from the next start on as well. A failed delivery is told by one event of
// the stage "Send Log Error" for each run of failures of a peer; it waits in the outbox as any
// other event, and is itself neither inserted nor told again.
//
// What the outbox itself has to tell (a file that was not kept whole, a disk that refused a
// write) goes out as events of the stage "Log Outbox", after what waits; an outbox that put
// aside an event that may record a charge makes it an error event, so a row in the Logs table
// says so too.
class CollectorLogService : public LogService {
public:
    // Reads the settings "logCollector/host", "logCollector/port" (80), "log/timeoutMs", the
    // outbox's "log/outboxFile" (log-outbox.json in the app data folder), "log/outboxEvents"
    // (500) and "log/outboxBytes" (4 MiB), "log/retrySeconds" (60) and the cloud settings of
    // CloudLogInsert.
    CollectorLogService();
    ~CollectorLogService() override;

    static inline const QString sendLogErrorStage = QStringLiteral("Send Log Error");
    static inline const QString outboxStage = QStringLiteral("Log Outbox");

    QCoro::Task<void> sendLog(LogModel event) override;

    QString collectorHost;
    int collectorPort = 80;
    // Bounds every request, so a silent peer never holds up the step that logs for long.
    std::chrono::milliseconds timeout;
    CloudLogInsert cloud;
    std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };

    QString outboxPath;
    int outboxEvents = 500;
    qint64 outboxBytes = 4LL * 1024 * 1024;
    std::chrono::milliseconds retryInterval;

    // Sends what waits in the outbox, in order, as far as the peers take it; it never fails.
    // One runs at a time: a call while one runs makes it go round once more.
    QCoro::Task<void> sendWaiting();
    // The events waiting in the outbox.
    int waiting();

private:
    // The outbox of outboxPath, loaded; what it has to tell joins the notices.
    std::shared_ptr<LogOutbox> outbox();
    bool somethingWaits();
    void sendWaitingLater();
    // Builds the event and puts it into the outbox; false when it is not to be sent (logging off,
    // the preferences not read yet, neither peer set up to take it).
    QCoro::Task<bool> keep(LogModel event);
    // A failed delivery, told as a "Send Log Error" event in the outbox.
    QCoro::Task<void> report(const QString& failure);
    struct Collector {
        QString host;
        int port = 80;
        std::chrono::milliseconds timeout;
    };
    static QCoro::Task<void> postTo(Collector collector, QByteArray body);

    std::shared_ptr<LogOutbox> m_outbox;
    std::deque<LogModel> m_notices;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QTimer m_retry;
    bool m_sendingWaiting = false;
    bool m_sendAgain = false;
    // A failure of that peer has been told since it last took something.
    bool m_cloudFailureTold = false;
    bool m_collectorFailureTold = false;
};
