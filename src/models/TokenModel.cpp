#include "models/TokenModel.h"

#include <QDateTime>

qint64 TokenModel::systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

TokenModel TokenModel::fromJson(const Json& json, const Clock& now) {
    TokenModel token;
    token.accessToken = JsonRead::text(json, "access_token");
    token.tokenType = JsonRead::text(json, "token_type");
    token.expiresIn = JsonRead::integer(json, "expires_in");
    token.refreshToken = JsonRead::text(json, "refresh_token");
    token.clientId = JsonRead::text(json, "as:client_id");
    token.userName = JsonRead::text(json, "userName");
    token.deviceId = JsonRead::text(json, "as:device_id");
    token.issued = JsonRead::text(json, ".issued");
    token.expires = now() + lifetimeSeconds * 1000;
    return token;
}

Json TokenModel::toJson() const {
    Json json = Json::object();
    json["access_token"] = jsonOrNull(accessToken);
    json["token_type"] = jsonOrNull(tokenType);
    json["expires_in"] = jsonOrNull(expiresIn);
    json["refresh_token"] = jsonOrNull(refreshToken);
    json["as:client_id"] = jsonOrNull(clientId);
    json["userName"] = jsonOrNull(userName);
    json["as:device_id"] = jsonOrNull(deviceId);
    json[".issued"] = jsonOrNull(issued);
    json[".expires"] = expires;
    return json;
}
