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
// An event the collector (or, for an error event, the Logs table) did not take waits in an
// outbox file and is sent again, in order, once the collector answers: after any event it
// takes, and every "log/retrySeconds" while events wait, from the next start on as well. An
// event that records a card charge goes into the outbox before it is sent at all, so not even
// a crash in the middle loses it; its caller does not wait for the network.
//
// What the outbox itself has to tell (a file that was not kept whole, a disk that refused a
// write) goes out as events of the stage "Log Outbox", first among what waits; an outbox that
// put aside an event that may record a charge makes it an error event, so a row in the Logs
// table says so too.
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
    // Puts an event into the outbox; false when neither peer is set up to take it.
    bool keep(const QString& event, bool post, std::optional<QString> cloudLog, std::optional<qint64> masterUserId, bool charge);

    // One event; a failed insert or post sends one "Send Log Error" event, which itself is
    // never inserted nor reported again.
    QCoro::Task<void> deliver(LogModel event);
    QCoro::Task<void> report(const QString& failure);
    QCoro::Task<void> post(QByteArray body);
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
};
