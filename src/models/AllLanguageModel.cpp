#include "models/AllLanguageModel.h"

AllLanguageModel AllLanguageModel::fromJson(const Json& json) {
    return AllLanguageModel{.name = JsonRead::text(json, "name"),
                            .id = JsonRead::integer(json, "id"),
                            .languageflag = JsonRead::text(json, "languageflag"),
                            .languagecode = JsonRead::text(json, "languagecode")};
}

Json AllLanguageModel::toJson() const {
    Json json = Json::object();
    json["name"] = jsonOrNull(name);
    json["id"] = jsonOrNull(id);
    json["languageflag"] = jsonOrNull(languageflag);
    json["languagecode"] = jsonOrNull(languagecode);
    return json;
}
