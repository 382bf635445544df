#include "models/Ads.h"

Ads Ads::fromJson(const Json& json) {
    Ads ad;
    ad.createdAt = JsonRead::text(json, "createdAt");
    ad.filename = JsonRead::text(json, "filename");
    ad.id = JsonRead::integer(json, "id");
    ad.savedPath = JsonRead::text(json, "savedPath");
    ad.kioskTablet = JsonRead::integer(json, "kioskTablet");
    ad.masterUserId = JsonRead::integer(json, "masterUserId");
    ad.section = JsonRead::integer(json, "section");
    return ad;
}

Json Ads::toJson() const {
    Json json = Json::object();
    json["createdAt"] = jsonOrNull(createdAt);
    json["filename"] = jsonOrNull(filename);
    json["id"] = jsonOrNull(id);
    json["kioskTablet"] = jsonOrNull(kioskTablet);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["section"] = jsonOrNull(section);
    return json;
}
