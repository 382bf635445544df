/*
 * Sends a described request over the shared HTTP client and turns the answer into a JSON object or
 * an exception. request() completes the headers, with the access token if asked, and calls
 * chooseMethod(), which builds the address and body, sends, and waits within the time bound. The
 * raw bytes then pass through utf8Body() and the parser, and the answer is judged by
 * acceptOrThrow(), or in list mode by the status alone. Replies being waited for are kept in
 * m_inFlight so that the destructor can abort them.
 */
#include "util/ReplyDeadline.h"
#include "backend/ApiService.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LoggedOnFailure.h"
#include "core/MyHttpOverrides.h"
#include "backend/AuthServices.h"
#include "backend/RequestTimeout.h"
#include "util/AppError.h"
#include "util/ConnectionRefused.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace {

// A string goes out without its JSON quotes; other values go out as their JSON text, so "5" and 5
// both become 5.
QString fieldText(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonRead::dump(value);
}

// With a port, for Post and Get, the base is a bare host name and the address is put together from
// its parts. Otherwise base and path are joined as text, so the base must bring its own scheme.
QUrl targetUrl(const RequestModel& model, const QString& baseUrl) {
    const QString base = model.host.value_or(baseUrl);
    if (model.port && (model.method == RequestMethod::Post || model.method == RequestMethod::Get)) {
        QUrl url;
        url.setScheme(model.scheme);
        url.setHost(base);
        url.setPort(*model.port);
        url.setPath(model.path.startsWith(QLatin1Char('/')) ? model.path : QLatin1Char('/') + model.path);
        return url;
    }
    QString text = base + model.path;
    if (model.method == RequestMethod::Get && model.query) text += QLatin1Char('?') + *model.query;
    return QUrl(text);
}

// A key holding null counts as missing.
bool present(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

}  // namespace

// The token function looks up AuthServices when it is called, not here, so building this service
// does not need that one yet.
ApiService::ApiService(QString baseUrl)
    : defaultTimeOut(KioskConfig::seconds(KioskSetting::NetworkRequestTimeoutSeconds)),
      storedAccessToken([] { return GVariables::authServices().accessToken(); }),
      m_baseUrl(std::move(baseUrl)) {}

// The list is moved out before the loop because abort() can emit finished at once, and a flow
// resuming from it must not change the vector being walked.
ApiService::~ApiService() {
    // Their flows resume once this service is gone, and unwind.
    for (const QPointer<QNetworkReply>& reply : std::exchange(m_inFlight, {}))
        if (reply) reply->abort();
}

// Example: {"a": "x y", "b": 2} becomes a=x%20y&b=2. Anything but an object gives an empty body.
QByteArray ApiService::formBody(const Json& fields) {
    QByteArray out;
    if (!fields.is_object()) return out;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(QString::fromStdString(it.key())) + '=' +
               QUrl::toPercentEncoding(fieldText(it.value()));
    }
    return out;
}

// For "text/html; charset="ISO-8859-1"" the parts are split at the semicolon, the quotes dropped
// and the body decoded from iso-8859-1. UTF-8 bodies are returned untouched, and a character set
// Qt has no decoder for throws rather than yielding garbled text.
QByteArray ApiService::utf8Body(const QByteArray& contentType, const QByteArray& body) {
    QByteArray charset;
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) charset = p.mid(8).trimmed().toLower();
    }
    charset.replace('"', "");
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") return body;
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) throw AppError(QStringLiteral("Unsupported character set \"%1\"").arg(QString::fromLatin1(charset)));
    const QString text = decoder.decode(body);
    return text.toUtf8();
}

// An explicit "success" outweighs the status: true is accepted even with 500, false is rejected
// even with 200. Without it, or with null, only 200 passes, so 201 is rejected.
Json ApiService::acceptOrThrow(Json answer, int status) {
    auto success = answer.find("success");
    const bool absent = success == answer.end() || success->is_null();
    if ((!absent && *success == true) || (absent && status == 200)) return answer;
    // The message texts are used only beside an error key; a rejected answer without one fails
    // with the whole object.
    if (present(answer, "errors") || present(answer, "error")) {
        if (present(answer, "message")) throw AppError(answer, fieldText(answer["message"]));
        if (present(answer, "error_description")) throw AppError(answer, fieldText(answer["error_description"]));
    }
    throw AppError(std::move(answer));
}

QCoro::Task<HttpAnswer> ApiService::chooseMethod(const RequestModel& model, std::chrono::milliseconds timeOut) {
    HttpAnswer answer;
    co_await loggedOnFailure(QStringLiteral("Choose Method"), [&]() -> QCoro::Task<void> {
        QNetworkRequest request(targetUrl(model, m_baseUrl));
        // Zero turns off Qt's own transfer timer, leaving finishedWithin() as the one bound on the
        // wait.
        request.setTransferTimeout(0);
        bool typed = false;
        if (model.headers) {
            for (const auto& [name, value] : *model.headers) {
                request.setRawHeader(name.toUtf8(), value.toUtf8());
                typed = typed || name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
            }
        }
        // A body without a declared type goes out as the UTF-8 text it is.
        if (!typed && model.method != RequestMethod::Get)
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
        QByteArray body;
        if (model.method != RequestMethod::Get) {
            // A missing body becomes null, which is sent as the JSON text null, or as an empty
            // form for a raw Post.
            const Json fields = model.body.value_or(Json());
            body = model.rawBody && model.method == RequestMethod::Post ? formBody(fields) : QByteArray(fields.dump().c_str());
        }
        QNetworkAccessManager& client = MyHttpOverrides::client();
        // Owned by this flow, so the reply is deleted on every way out, exceptions included.
        std::unique_ptr<QNetworkReply> reply;
        switch (model.method) {
        case RequestMethod::Post: reply.reset(client.post(request, body)); break;
        case RequestMethod::Get: reply.reset(client.get(request)); break;
        case RequestMethod::Put: reply.reset(client.put(request, body)); break;
        case RequestMethod::Delete: reply.reset(client.sendCustomRequest(request, "DELETE", body)); break;
        }
        // Both tokens are taken before the wait, since afterwards the registry or this service may
        // be gone.
        const Presence::Token run = GVariables::running();
        const Presence::Token present = m_presence.token();
        m_inFlight.emplace_back(reply.get());
        const bool finished = co_await finishedWithin(reply.get(), timeOut);
        // These checks must stay ahead of any use of members: they throw when the kiosk is ending,
        // and m_inFlight may no longer exist.
        Presence::check(run);
        Presence::check(present);
        // Also drops entries whose reply has already been deleted, so the list does not grow.
        std::erase_if(m_inFlight, [&reply](const QPointer<QNetworkReply>& r) { return !r || r == reply.get(); });
        if (!finished)
            throw RequestTimeout(QStringLiteral("TimeoutException: no answer from %1 within %2 s")
                               .arg(request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo))
                               .arg(timeOut.count() / 1000.0));
        // No status means no HTTP answer came at all. A 404 or 500 has one and is returned as an
        // ordinary answer for the caller to judge.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            if (reply->error() == QNetworkReply::ConnectionRefusedError) throw ConnectionRefused(reply->errorString());
            throw AppError(reply->errorString());
        }
        answer.status = status.toInt();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.body = reply->readAll();
    });
    co_return answer;
}

QCoro::Task<Json> ApiService::request(RequestModel model, std::optional<std::chrono::milliseconds> timeOut) {
    Json decoded;
    int status = 0;
    co_await loggedOnFailure(QStringLiteral("Request"), [&]() -> QCoro::Task<void> {
        // The JSON content type is a default for models without headers; a model with its own list
        // must name its type itself.
        RequestHeaders headers = model.headers.value_or(RequestHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}});
        if (model.useToken) {
            std::optional<QString> token;
            if (storedAccessToken) {
                // Reading the token may suspend, so the run is checked again before the flow goes
                // on.
                const Presence::Token run = GVariables::running();
                token = co_await storedAccessToken();
                Presence::check(run);
            }
            if (token && !token->isEmpty()) headers.emplace_back(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
        }
        model.headers = std::move(headers);
        const HttpAnswer answer = co_await chooseMethod(model, timeOut.value_or(defaultTimeOut));
        status = answer.status;
        // Decoding comes before the status is judged, so an error page that is not JSON fails here
        // as a decoding failure, whatever its status.
        const Json parsed = JsonRead::parse(utf8Body(answer.contentType, answer.body));
        if (model.listMode) {
            if (!parsed.is_array()) throw AppError(QStringLiteral("Type error: the answer is %1, expected a list").arg(QLatin1String(parsed.type_name())));
            if (parsed.empty()) throw AppError(QStringLiteral("Index out of range: the answer list is empty"));
            decoded = JsonRead::requireObject(parsed.at(0), "The answer's first element");
        } else {
            decoded = JsonRead::requireObject(parsed, "The answer");
        }
    });
    // Judged outside loggedOnFailure, so a rejected answer is not logged under "Request". In list
    // mode a "success" key in the element is not looked at.
    if (model.listMode) {
        if (status != 200) throw AppError(model.requestName + QStringLiteral(" request failed"));
        co_return decoded;
    }
    co_return acceptOrThrow(std::move(decoded), status);
}
