#include "models/Language.h"

Language Language::fromJson(const Json& json) {
    return Language{.id = JsonRead::integer(json, "id"),
                    .languagecode = JsonRead::text(json, "languagecode"),
                    .languageflag = JsonRead::text(json, "languageflag")};
}

Json Language::toJson() const {
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["languagecode"] = jsonOrNull(languagecode);
    json["languageflag"] = jsonOrNull(languageflag);
    return json;
}
