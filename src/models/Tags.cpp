#include "models/Tags.h"

#include "models/RecordRead.h"

Tags Tags::fromJson(const Json& json) {
    Tags tag;
    tag.id = JsonRead::integer(json, "id");
    tag.displayName = JsonRead::text(json, "displayName");
    tag.color = JsonRead::text(json, "color");
    tag.createdAt = JsonRead::text(json, "createdAt");
    tag.description = JsonRead::text(json, "description");
    tag.maxQuantity = JsonRead::integer(json, "maxQuantity");
    tag.price = RecordRead::numberOrNumericText(json, "price");
    if (const Json* rate = RecordRead::find(json, "rate")) tag.rate = *rate;
    tag.velmoId = JsonRead::integer(json, "velmoId");
    tag.velmoName = JsonRead::text(json, "velmoName");
    tag.tagGroupId = JsonRead::integer(json, "tagGroupId");
    tag.displayPicture = JsonRead::text(json, "displayPicture");
    tag.sortOrder = JsonRead::integer(json, "sortOrder");
    tag.updatedAt = JsonRead::text(json, "updatedAt");
    tag.count = JsonRead::integer(json, "count").value_or(0);
    return tag;
}

Json Tags::toJson() const {
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["displayName"] = jsonOrNull(displayName);
    json["color"] = jsonOrNull(color);
    json["createdAt"] = jsonOrNull(createdAt);
    json["description"] = jsonOrNull(description);
    json["maxQuantity"] = jsonOrNull(maxQuantity);
    json["price"] = jsonOrNull(price);
    json["rate"] = rate ? *rate : Json(nullptr);
    json["velmoId"] = jsonOrNull(velmoId);
    json["velmoName"] = jsonOrNull(velmoName);
    json["tagGroupId"] = jsonOrNull(tagGroupId);
    json["sortOrder"] = jsonOrNull(sortOrder);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["displayPicture"] = jsonOrNull(displayPicture);
    json["count"] = jsonOrNull(count);
    return json;
}
