/*
 * Sends one log row to the cloud's GraphQL endpoint and sorts the outcome into two kinds. GraphQL
 * errors come back as a value, because the request was answered; whatever else stops the insert is
 * thrown. CollectorLogService relies on that split: it counts a returned error as sent and tries
 * again after a throw.
 */
#include "app/CloudLogInsert.h"

#include "core/KioskConfig.h"
#include "core/MyHttpOverrides.h"
#include "util/AppError.h"
#include "util/Utf8Text.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

namespace {
// The coroutine may resume from inside the reply's own signal, so the reply has to outlive that
// call; deleteLater() leaves freeing it to the event loop.
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
}  // namespace

CloudLogInsert::CloudLogInsert()
    : CloudLogInsert(KioskConfig::text(KioskSetting::CloudGraphqlUrl), KioskConfig::text(KioskSetting::CloudAdminSecret)) {}

CloudLogInsert::CloudLogInsert(QString baseUrl_, QString adminSecret_)
    : baseUrl(std::move(baseUrl_)),
      adminSecret(std::move(adminSecret_)),
      timeout(KioskConfig::integer(KioskSetting::LogTimeoutMs)) {}

Json CloudLogInsert::body(const QString& logText, std::optional<qint64> masterUserId) {
    Json row = Json::object();
    row["kioskTablet"] = 0;
    row["log"] = Utf8Text::string(logText);
    row["masterUserId"] = jsonOrNull(masterUserId);
    Json request = Json::object();
    request["query"] = Utf8Text::string(document);
    // A single object where the document declares a list; GraphQL takes it as a list of one.
    request["variables"] = Json{{"objects", row}};
    return request;
}

// The timeout is read again after the wait, so this object must live until the task ends.
QCoro::Task<std::optional<Json>> CloudLogInsert::insert(QString logText, std::optional<qint64> masterUserId) {
    if (!isConfigured()) throw AppError(QStringLiteral("The cloud GraphQL address is not set"));
    QNetworkRequest request(QUrl(baseUrl + QStringLiteral("/v1/graphql")));
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("x-hasura-admin-secret", adminSecret.toUtf8());
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    const QByteArray payload = JsonRead::dump(body(logText, masterUserId)).toUtf8();

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(MyHttpOverrides::client().post(request, payload));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        reply->abort();
        throw AppError(QStringLiteral("The Logs insert got no answer within %1 ms").arg(timeout.count()));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw AppError(QStringLiteral("The Logs insert could not be sent: %1").arg(reply->errorString()));

    const QByteArray answer = reply->readAll();
    // An unreadable body becomes null and the status decides: HTML with 502 is a refusal, HTML
    // with 200 is no GraphQL result.
    const Json result = JsonRead::tryParse(answer).value_or(Json());
    // Looked at before the status, so errors sent with HTTP 400 are still returned, not thrown.
    if (result.is_object()) {
        const auto errors = result.find("errors");
        if (errors != result.end() && !errors->is_null()) co_return *errors;
    }
    if (status.toInt() < 200 || status.toInt() > 299)
        throw AppError(QStringLiteral("The Logs insert was refused with HTTP %1").arg(status.toInt()));
    if (!result.is_object() || !result.contains("data"))
        throw AppError(QStringLiteral("The Logs insert got an answer that is no GraphQL result"));
    co_return std::nullopt;
}
