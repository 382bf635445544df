#include "app/CollectorLogService.h"

#include "app/ClefEvent.h"
#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LogRedaction.h"
#include "core/MyHttpOverrides.h"
#include "core/SPService.h"
#include "util/AppError.h"

#include <QCoreApplication>
#include <QDebug>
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
    : collectorHost(KioskConfig::text(QStringLiteral("logCollector/host"))),
      collectorPort(KioskConfig::integer(QStringLiteral("logCollector/port"), 80)),
      timeout(KioskConfig::integer(QStringLiteral("log/timeoutMs"), 15000)) {}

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

    std::optional<QString> insertFailure;
    if (event.error && !isReport && cloud.isConfigured()) {
        try {
            const std::optional<Json> errors = co_await cloud.insert(JsonRead::dump(clef), prefs.getMasterUserId());
            if (errors) insertFailure = QStringLiteral("The Logs insert failed: %1").arg(JsonRead::dump(*errors));
        } catch (const std::exception& e) {
            insertFailure = AppError::textOf(e);
        }
    }
    if (insertFailure) co_await report(*insertFailure);

    ClefEvent::addBody(clef, event);
    if (collectorHost.isEmpty()) co_return;  // no collector set up
    std::optional<QString> postFailure;
    try {
        co_await post(JsonRead::dump(clef).toUtf8());
    } catch (const std::exception& e) {
        postFailure = AppError::textOf(e);
    }
    if (postFailure && !isReport && !insertFailure) co_await report(*postFailure);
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
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(collectorHost);
    url.setPort(collectorPort);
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
