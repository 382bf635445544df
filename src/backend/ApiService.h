#pragma once

#include "backend/RequestModel.h"
#include "util/Presence.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

// The raw HTTP answer of one request.
struct HttpAnswer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

class QNetworkReply;

// Sends described requests to the cloud and the message server over the one HTTP client,
// decodes the answer and decides success by one rule. Keeps no state between calls.
//
// A flow waiting on a request when the kiosk ends (the registry's clear began, or this service
// went) unwinds as it resumes (KioskEnding), touching nothing of the registry; the requests
// still out when the service goes are aborted, so those flows end at once.
class ApiService {
public:
    explicit ApiService(QString baseUrl);
    virtual ~ApiService();

    const QString& baseUrl() const { return m_baseUrl; }

    // The decoded answer object. A rejected answer fails with its text or the whole object;
    // transport, time-out and decoding failures are logged ("Request") and passed on.
    // Without a time-out of its own a request is bounded by defaultTimeOut.
    virtual QCoro::Task<Json> request(RequestModel model, std::optional<std::chrono::milliseconds> timeOut = std::nullopt);

    // Sends the request as described and returns the raw answer; failures are logged
    // ("Choose Method") and passed on.
    QCoro::Task<HttpAnswer> chooseMethod(const RequestModel& model, std::chrono::milliseconds timeOut);

    // The bound for requests whose caller gives none: a stalled peer must never hold a flow
    // for ever.
    std::chrono::milliseconds defaultTimeOut;

    // The access token a request with useToken carries (AuthServices::accessToken); none
    // when there is no token.
    std::function<QCoro::Task<std::optional<QString>>()> storedAccessToken;

    // The success rule on a decoded answer (exposed for the table test).
    static Json acceptOrThrow(Json answer, int status);
    // The body bytes as UTF-8, in the character set the Content-Type names (UTF-8 when none).
    static QByteArray utf8Body(const QByteArray& contentType, const QByteArray& body);
    static QByteArray formBody(const Json& fields);

private:
    QString m_baseUrl;
    std::vector<QPointer<QNetworkReply>> m_inFlight;
    // Last, so that it is the first to go.
    Presence m_presence;
};
