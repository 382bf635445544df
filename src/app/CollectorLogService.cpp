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

bool CollectorLogService::keep(const QString& event, bool post, std::optional<QString> cloudLog, std::optional<qint64> masterUserId,
                               bool charge) {
    LogOutbox::Entry entry;
    entry.event = event;
    entry.post = post && !collectorHost.isEmpty();
    if (cloud.isConfigured()) entry.cloudLog = std::move(cloudLog);
    entry.masterUserId = masterUserId;
    entry.charge = charge;
    if (!entry.post && !entry.cloudLog) return false;
    outbox()->add(std::move(entry));
    return true;
}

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
    while (!m_notices.empty()) {
        LogModel notice = std::move(m_notices.front());
        m_notices.pop_front();
        try {
            co_await deliver(std::move(notice));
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
        if (entry->cloudLog && !cloudDown) {
            const QString rowText = *entry->cloudLog;
            try {
                // A row the table refuses is refused again: it counts as sent.
                co_await insert.insert(rowText, entry->masterUserId);
                entry->cloudLog.reset();
            } catch (...) {
                cloudDown = true;
            }
            if (alive.expired()) co_return;
        }
        if (entry->post) {
            if (collector.host.isEmpty()) {
                collectorDown = true;
            } else {
                const QByteArray body = entry->event.toUtf8();
                try {
                    co_await postTo(collector, body);
                    entry->post = false;
                } catch (...) {
                    collectorDown = true;
                }
                if (alive.expired()) co_return;
            }
        }
        box->update(*entry);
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
        co_await deliver(std::move(event));
    } catch (const std::exception& e) {
        // Logging never fails its caller; the event is lost.
        qDebug().noquote() << "A log event was not sent:" << AppError::textOf(e);
    } catch (...) {
        qDebug("A log event was not sent");
    }
}

QCoro::Task<void> CollectorLogService::deliver(LogModel event) {
    SPService& prefs = GVariables::spService();
    if (!prefs.isLoaded()) co_return;  // before start-up has read the preferences nothing is sent
    if (!prefs.getLogStatus()) co_return;
    ClefEvent::Context context;
    context.deviceId = co_await GVariables::deviceInfo().getDeviceNumber();
    context.time = clock();
    context.version = applicationVersion();
    context.licenseKey = prefs.getLicenseEmail();

    const bool isReport = event.stage == sendLogErrorStage;
    event = stripped(std::move(event));
    Json clef = ClefEvent::head(event, context);
    const bool insertDue = event.error && !isReport && cloud.isConfigured();
    const QString row = JsonRead::dump(clef);
    const std::optional<qint64> masterUserId = prefs.getMasterUserId();
    ClefEvent::addBody(clef, event);
    const QString whole = JsonRead::dump(clef);

    if (event.charge && !isReport) {
        // On disk first; sent from there.
        if (keep(whole, true, insertDue ? std::optional<QString>(row) : std::nullopt, masterUserId, true)) sendWaitingLater();
        co_return;
    }

    std::optional<QString> insertFailure;
    bool insertUnsent = false;  // the row did not reach the table at all
    if (insertDue) {
        try {
            const std::optional<Json> errors = co_await cloud.insert(row, masterUserId);
            if (errors) insertFailure = QStringLiteral("The Logs insert failed: %1").arg(JsonRead::dump(*errors));
        } catch (const std::exception& e) {
            insertFailure = AppError::textOf(e);
            insertUnsent = true;
        }
    }
    if (insertFailure) co_await report(*insertFailure);

    if (collectorHost.isEmpty()) {  // no collector set up
        if (insertUnsent) keep(whole, false, row, masterUserId, false);
        co_return;
    }
    std::optional<QString> postFailure;
    const QByteArray body = whole.toUtf8();
    try {
        co_await post(body);
    } catch (const std::exception& e) {
        postFailure = AppError::textOf(e);
    }
    if (postFailure && !isReport && !insertFailure) co_await report(*postFailure);
    if (isReport) co_return;
    if (postFailure || insertUnsent) {
        keep(whole, postFailure.has_value(), insertUnsent ? std::optional<QString>(row) : std::nullopt, masterUserId, false);
        if (!m_retry.isActive()) m_retry.start(retryInterval);
    } else if (!m_sendingWaiting && somethingWaits()) {
        // The collector answers again: what waits goes now.
        sendWaitingLater();
    }
}

QCoro::Task<void> CollectorLogService::report(const QString& failure) {
    qWarning().noquote() << sendLogErrorStage + QStringLiteral(":") << failure;
    LogModel event;
    event.stage = sendLogErrorStage;
    event.error = failure;
    try {
        co_await deliver(std::move(event));
    } catch (...) {
    }
}

QCoro::Task<void> CollectorLogService::post(QByteArray body) {
    const Collector collector{collectorHost, collectorPort, timeout};
    co_await postTo(collector, std::move(body));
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
