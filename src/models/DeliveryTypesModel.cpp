#include "models/DeliveryTypesModel.h"

DeliveryTypesModel DeliveryTypesModel::fromJson(const Json& json) {
    return DeliveryTypesModel{.name = JsonRead::text(json, "name"), .value = JsonRead::text(json, "value")};
}

Json DeliveryTypesModel::toJson() const {
    Json json = Json::object();
    json["name"] = jsonOrNull(name);
    json["value"] = jsonOrNull(value);
    return json;
}
