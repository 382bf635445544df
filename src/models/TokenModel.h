#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <functional>
#include <optional>

// The message server's access token; its JSON form is the secure record "tokenModel".
struct TokenModel {
    // Milliseconds since the Unix epoch; a test hands in a fixed one.
    using Clock = std::function<qint64()>;
    static qint64 systemNow();

    // The record counts as fresh for 23 h 50 min from when it was read.
    static constexpr qint64 lifetimeSeconds = 85800;

    std::optional<QString> accessToken;
    std::optional<QString> tokenType;
    std::optional<qint64> expiresIn;
    std::optional<QString> refreshToken;
    std::optional<QString> clientId;
    std::optional<QString> userName;
    std::optional<QString> deviceId;
    std::optional<QString> issued;
    qint64 expires = 0;  // ms since the epoch

    // The token answer or the stored object. ".expires" is never read: expires is set anew
    // from the clock at every read.
    static TokenModel fromJson(const Json& json, const Clock& now = &TokenModel::systemNow);
    Json toJson() const;

    bool operator==(const TokenModel&) const = default;
};
