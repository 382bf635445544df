#include "models/VersionControlModel.h"

VersionControlModel VersionControlModel::fromJson(const Json& json) {
    return VersionControlModel{.version = JsonRead::text(json, "version"), .path = JsonRead::text(json, "path")};
}

Json VersionControlModel::toJson() const {
    Json json = Json::object();
    json["version"] = jsonOrNull(version);
    json["path"] = jsonOrNull(path);
    return json;
}
