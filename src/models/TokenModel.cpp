/*
 * Reads a token from JSON, stamps it with an expiry of the kiosk's own and writes it back.
 */
#include "models/TokenModel.h"

#include "util/JsonFields.h"

#include <QDateTime>

namespace {

using JsonFields::field;

constexpr auto kTokenModelFields = std::tuple{
    field("access_token", &TokenModel::accessToken),
    field("token_type", &TokenModel::tokenType),
    field("expires_in", &TokenModel::expiresIn),
    field("refresh_token", &TokenModel::refreshToken),
    field("as:client_id", &TokenModel::clientId),
    field("userName", &TokenModel::userName),
    field("as:device_id", &TokenModel::deviceId),
    field(".issued", &TokenModel::issued),
    field(".expires", &TokenModel::expires).writtenOnly(),
};

}  // namespace

qint64 TokenModel::systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

TokenModel TokenModel::fromJson(const Json& json, const Clock& now) {
    TokenModel token = JsonFields::read<TokenModel>(json, kTokenModelFields);
    // The clock counts milliseconds, so the lifetime in seconds is scaled: 85800 * 1000 adds
    // 85800000 ms. The expires_in value from the JSON is kept but plays no part in this sum.
    token.expires = now() + lifetimeSeconds * 1000;
    return token;
}

Json TokenModel::toJson() const { return JsonFields::write(*this, kTokenModelFields); }
