#include "app/CollectorLogService.h"

#include "app/ClefEvent.h"
#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/Detached.h"
#include "core/KioskConfig.h"
#include "app/LogOutbox.h"
#include "core/LogRedaction.h"
#include "core/MyHttpOverrides.h"
#include "core/SPService.h"
#include "util/AppError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QStandardPaths>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

namespace {

struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

QString applicationVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(KIOSK_VERSION) : version;
}

LogModel stripped(LogModel event) {
    event.description = LogRedaction::strip(event.description);
    if (event.error) event.error = LogRedaction::strip(*event.error);
    if (event.request) LogRedaction::strip(*event.request);
    if (event.response) event.response = LogRedaction::strip(*event.response);
    return event;
}

}  // namespace

CollectorLogService::CollectorLogService()
    : collectorHost(KioskConfig::text(KioskSetting::LogCollectorHost)),
      collectorPort(KioskConfig::integer(KioskSetting::LogCollectorPort)),
      timeout(KioskConfig::integer(KioskSetting::LogTimeoutMs)),
      outboxPath(KioskConfig::text(KioskSetting::LogOutboxFile)),
      outboxEvents(KioskConfig::integer(KioskSetting::LogOutboxEvents)),
      outboxBytes(qint64(KioskConfig::integer(KioskSetting::LogOutboxBytes))),
      retryInterval(KioskConfig::seconds(KioskSetting::LogRetrySeconds)) {
    if (outboxPath.isEmpty())
        outboxPath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("log-outbox.json"));
    m_retry.setSingleShot(true);
    QObject::connect(&m_retry, &QTimer::timeout, &m_retry, [this] { sendWaitingLater(); });
    // Events left from an earlier run are sent once the event loop runs.
    m_retry.start(0);
}

CollectorLogService::~CollectorLogService() = default;

std::shared_ptr<LogOutbox> CollectorLogService::outbox() {
    if (!m_outbox || m_outbox->path() != outboxPath) {
        m_outbox = std::make_shared<LogOutbox>(outboxPath, outboxEvents, outboxBytes);
        m_outbox->load();
    }
    if (std::optional<LogOutbox::LoadReport> report = m_outbox->takeLoadReport()) {
        LogModel notice{outboxStage, report->text()};
        if (report->maybeChargePutAside()) {
            notice.error = notice.description;
            notice.charge = true;
        }
        m_notices.push_back(std::move(notice));
    }
    if (std::optional<QString> failure = m_outbox->takeWriteFailure()) m_notices.push_back(LogModel{outboxStage, {}, {}, {}, *failure});
    return m_outbox;
}

bool CollectorLogService::somethingWaits() { return !outbox()->isEmpty() || !m_notices.empty(); }

int CollectorLogService::waiting() { return outbox()->size(); }

void CollectorLogService::sendWaitingLater() { detached(sendWaiting(), QStringLiteral("Send Waiting Logs")); }

QCoro::Task<void> CollectorLogService::sendWaiting() {
    if (m_sendingWaiting) {
        m_sendAgain = true;
        co_return;
    }
    const std::shared_ptr<LogOutbox> box = outbox();
    SPService& prefs = GVariables::spService();
    // Before the preferences are read, or while remote logging is off, the events wait.
    if (!somethingWaits() || !prefs.isLoaded() || !prefs.getLogStatus()) {
        if (somethingWaits()) m_retry.start(retryInterval);
        co_return;
    }
    m_sendingWaiting = true;
    const std::weak_ptr<bool> alive = m_alive;
    // What the outbox itself has to tell waits in it, after what was there.
    while (!m_notices.empty()) {
        LogModel notice = std::move(m_notices.front());
        m_notices.pop_front();
        try {
            co_await keep(std::move(notice));
        } catch (...) {
            // Lost as any event that cannot be built; the outbox's own events go on.
        }
        if (alive.expired()) co_return;
    }
    // Everything the sends need is copied: the service may go while a send waits.
    const Collector collector{collectorHost, collectorPort, timeout};
    CloudLogInsert insert = cloud;
    bool collectorDown = false;
    bool cloudDown = false;
    qint64 after = 0;
    for (;;) {
        std::optional<LogOutbox::Entry> entry = box->next(after);
        if (!entry) break;
        after = entry->seq;
        // A failure to tell: one for each run of failures of a peer, and one at most for an event
        // that failed at both.
        std::optional<QString> failure;
        if (entry->cloudLog && !cloudDown) {
            const QString rowText = *entry->cloudLog;
            std::optional<QString> insertFailure;
            try {
                const std::optional<Json> errors = co_await insert.insert(rowText, entry->masterUserId);
                // A row the table refuses is refused again: it counts as sent.
                if (errors) insertFailure = QStringLiteral("The Logs insert failed: %1").arg(JsonRead::dump(*errors));
                entry->cloudLog.reset();
            } catch (const std::exception& e) {
                cloudDown = true;
                insertFailure = AppError::textOf(e);
            }
            if (alive.expired()) co_return;
            if (!insertFailure) m_cloudFailureTold = false;
            if (insertFailure && !std::exchange(m_cloudFailureTold, true)) failure = insertFailure;
        }
        if (entry->post) {
            std::optional<QString> postFailure;
            if (collector.host.isEmpty()) {
                collectorDown = true;
            } else {
                const QByteArray body = entry->event.toUtf8();
                try {
                    co_await postTo(collector, body);
                    entry->post = false;
                } catch (const std::exception& e) {
                    collectorDown = true;
                    postFailure = AppError::textOf(e);
                }
                if (alive.expired()) co_return;
                if (!postFailure) m_collectorFailureTold = false;
            }
            if (postFailure && !std::exchange(m_collectorFailureTold, true) && !failure) failure = postFailure;
        }
        box->update(*entry);
        if (failure) {
            co_await report(*failure);
            if (alive.expired()) co_return;
        }
        // In order: nothing overtakes an event the collector did not take.
        if (collectorDown) break;
    }
    m_sendingWaiting = false;
    const bool again = std::exchange(m_sendAgain, false);
    if (again && !collectorDown && !cloudDown) {
        sendWaitingLater();
    } else if (somethingWaits()) {
        m_retry.start(retryInterval);
    }
}

QCoro::Task<void> CollectorLogService::sendLog(LogModel event) {
    try {
        // The step goes on once its event is on the disk; it is delivered behind it.
        const bool kept = co_await keep(std::move(event));
        if (kept) sendWaitingLater();
    } catch (const std::exception& e) {
        // Logging never fails its caller; the event is lost.
        qDebug().noquote() << "A log event was not kept:" << AppError::textOf(e);
    } catch (...) {
        qDebug("A log event was not kept");
    }
}

QCoro::Task<bool> CollectorLogService::keep(LogModel event) {
    SPService& prefs = GVariables::spService();
    if (!prefs.isLoaded()) co_return false;  // before start-up has read the preferences nothing is sent
    if (!prefs.getLogStatus()) co_return false;
    const std::weak_ptr<bool> alive = m_alive;
    ClefEvent::Context context;
    context.deviceId = co_await GVariables::deviceInfo().getDeviceNumber();
    if (alive.expired()) co_return false;
    context.time = clock();
    context.version = applicationVersion();
    context.licenseKey = prefs.getLicenseEmail();

    // A report of a failed delivery is never inserted itself, nor reported again.
    const bool isReport = event.stage == sendLogErrorStage;
    event = stripped(std::move(event));
    Json clef = ClefEvent::head(event, context);
    const bool insertDue = event.error && !isReport && cloud.isConfigured();
    const QString row = JsonRead::dump(clef);
    const std::optional<qint64> masterUserId = prefs.getMasterUserId();
    ClefEvent::addBody(clef, event);

    LogOutbox::Entry entry;
    entry.event = JsonRead::dump(clef);
    entry.post = !collectorHost.isEmpty();
    if (insertDue) entry.cloudLog = row;
    entry.masterUserId = masterUserId;
    entry.charge = event.charge && !isReport;
    if (!entry.post && !entry.cloudLog) co_return false;  // neither peer is set up to take it
    outbox()->add(std::move(entry));
    co_return true;
}

QCoro::Task<void> CollectorLogService::report(const QString& failure) {
    qWarning().noquote() << sendLogErrorStage + QStringLiteral(":") << failure;
    LogModel event;
    event.stage = sendLogErrorStage;
    event.error = failure;
    try {
        co_await keep(std::move(event));
    } catch (...) {
        // Lost as any event that cannot be built; the delivery goes on.
    }
}

QCoro::Task<void> CollectorLogService::postTo(Collector collector, QByteArray body) {
    const std::chrono::milliseconds timeout = collector.timeout;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(collector.host);
    url.setPort(collector.port);
    url.setPath(QStringLiteral("/api/events/raw"));
    url.setQuery(QStringLiteral("clef"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/vnd.serilog.clef"));
    request.setTransferTimeout(static_cast<int>(timeout.count()));

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(MyHttpOverrides::client().post(request, body));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        reply->abort();
        throw AppError(QStringLiteral("The log collector did not answer within %1 ms").arg(timeout.count()));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw AppError(QStringLiteral("The log collector post failed: %1").arg(reply->errorString()));
}
