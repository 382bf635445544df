#include "models/TagGroup.h"

#include "models/RecordRead.h"

TagGroup TagGroup::fromJson(const Json& json) {
    TagGroup group;
    group.velmoName = JsonRead::text(json, "velmoName");
    group.displayName = JsonRead::text(json, "displayName");
    group.id = JsonRead::integer(json, "id");
    group.sortOrder = JsonRead::integer(json, "sortOrder");
    group.velmoId = JsonRead::integer(json, "velmoId");
    group.min = JsonRead::integer(json, "min");
    group.updatedAt = JsonRead::text(json, "updatedAt");
    group.max = JsonRead::integer(json, "max");
    group.showOpened = JsonRead::boolean(json, "showOpened");
    group.hidden = JsonRead::boolean(json, "hidden");
    group.createdAt = JsonRead::text(json, "createdAt");
    group.tagPictures = JsonRead::boolean(json, "tagPictures");
    group.color = JsonRead::text(json, "color");
    group.tags = RecordRead::listOf<Tags>(json, "Tags", &Tags::fromJson);
    return group;
}

Json TagGroup::toJson() const {
    Json json = Json::object();
    json["velmoName"] = jsonOrNull(velmoName);
    json["displayName"] = jsonOrNull(displayName);
    json["id"] = jsonOrNull(id);
    json["tagPictures"] = jsonOrNull(tagPictures);
    json["sortOrder"] = jsonOrNull(sortOrder);
    json["velmoId"] = jsonOrNull(velmoId);
    json["showOpened"] = jsonOrNull(showOpened);
    json["min"] = jsonOrNull(min);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["max"] = jsonOrNull(max);
    json["hidden"] = jsonOrNull(hidden);
    json["createdAt"] = jsonOrNull(createdAt);
    json["color"] = jsonOrNull(color);
    if (tags) json["Tags"] = RecordRead::arrayOf(*tags);
    return json;
}
