#include "models/OrderTagModel.h"

#include "models/RecordRead.h"

namespace {

OrderTagModel readPlain(const Json& json) {
    OrderTagModel link;
    link.tagGroupId = JsonRead::integer(json, "tagGroupId");
    link.id = JsonRead::integer(json, "id");
    link.productId = JsonRead::integer(json, "productId");
    link.userRoleId = JsonRead::integer(json, "userRoleId");
    link.ticketTypeId = JsonRead::integer(json, "ticketTypeId");
    link.updatedAt = JsonRead::text(json, "updatedAt");
    link.terminalId = JsonRead::integer(json, "terminalId");
    link.velmoId = JsonRead::integer(json, "velmoId");
    link.portionName = JsonRead::text(json, "portionName");
    link.groupCodeName = JsonRead::text(json, "groupCodeName");
    link.departmentId = JsonRead::integer(json, "departmentId");
    link.createdAt = JsonRead::text(json, "createdAt");
    link.categoryId = JsonRead::integer(json, "categoryId");
    return link;
}

}  // namespace

OrderTagModel OrderTagModel::fromJson(const Json& json) {
    OrderTagModel link = readPlain(json);
    if (const std::optional<Json> group = JsonRead::object(json, "TagGroup")) link.tagGroup = TagGroup::fromJson(*group);
    return link;
}

OrderTagModel OrderTagModel::fromDb(const Json& row) {
    const std::optional<Json> group = RecordRead::decodedText(row, "tagGroup");
    OrderTagModel link = readPlain(row);
    if (group && !group->is_null()) link.tagGroup = TagGroup::fromJson(JsonRead::requireObject(*group, "tagGroup"));
    return link;
}

Json OrderTagModel::toJson() const {
    Json json = Json::object();
    json["tagGroupId"] = jsonOrNull(tagGroupId);
    json["id"] = jsonOrNull(id);
    json["productId"] = jsonOrNull(productId);
    json["userRoleId"] = jsonOrNull(userRoleId);
    json["ticketTypeId"] = jsonOrNull(ticketTypeId);
    json["updatedAt"] = jsonOrNull(updatedAt);
    json["terminalId"] = jsonOrNull(terminalId);
    json["velmoId"] = jsonOrNull(velmoId);
    json["portionName"] = jsonOrNull(portionName);
    json["groupCodeName"] = jsonOrNull(groupCodeName);
    json["departmentId"] = jsonOrNull(departmentId);
    json["createdAt"] = jsonOrNull(createdAt);
    json["categoryId"] = jsonOrNull(categoryId);
    if (tagGroup) json["TagGroup"] = tagGroup->toJson();
    return json;
}
