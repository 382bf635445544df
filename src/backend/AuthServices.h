#pragma once

#include "models/TokenModel.h"
#include "util/JsonRead.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The message server's token (password grant) and the restaurant account's e-mail.
class AuthServices {
public:
    AuthServices();
    virtual ~AuthServices() = default;

    // Requests a token with the values of the settings form and stores it when the answer holds
    // an access token. Completes with the token (also one without an access token).
    virtual QCoro::Task<TokenModel> getToken(const QString& applicationName, const QString& password, int port,
                                       const QString& serverAddress, const QString& userName);
    // The same with the stored connection; none when no connection is stored. The keyring
    // files the token behind the caller (every sale reloads it, and a keyring write took 8-30 ms
    // the customer waited for); a filing that fails is logged under "Store Token", and the next
    // reload files its token again.
    virtual QCoro::Task<std::optional<TokenModel>> reloadToken();
    // The access token the message-server requests carry: the one granted last in this run,
    // from memory, whatever its filing in the keyring did (a sale uses the token its reload was
    // granted even when the keyring stops answering); before any grant, the stored one. None
    // when neither is there.
    QCoro::Task<std::optional<QString>> accessToken();
    // The point of sale's global setting "UserName"; none when it holds no value.
    virtual QCoro::Task<std::optional<QString>> getLicenseEmail(int port, const QString& serverAddress);
    // Finds the cloud account row of the e-mail, or creates it, and stores its id in the
    // preference "masterUserId" (an insert that returns no row stores nothing). Completes with 0.
    virtual QCoro::Task<std::optional<qint64>> getMasterUser(QString licenseEmail);

    // The whole token request is bounded by this.
    std::chrono::milliseconds tokenTimeOut{std::chrono::seconds(120)};
    // The catalogue text shown when the token request timed out.
    std::function<QString()> timedOutText;

    // The token request's fields for a log (without "password") and the answer without tokens.
    static Json withoutSecrets(Json object);

private:
    // Keeps the token granted as the one the requests carry from now on.
    void granted(const TokenModel& token);
    // The token as granted, not stored.
    QCoro::Task<TokenModel> requestToken(QString stage, QString applicationName, QString password, int port,
                                   QString serverAddress, QString userName);

    std::optional<QString> m_grantedAccessToken;
};
