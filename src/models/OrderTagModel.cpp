/*
 * One table pairs JSON keys with members, and reading cloud JSON, reading a stored row and writing
 * JSON all go through it, so a key added there reaches all three. The table gives only the group a
 * separate row form: an object under "TagGroup" in JSON, JSON text under "tagGroup" in a row.
 */
#include "models/OrderTagModel.h"

#include "models/RecordRead.h"

namespace {

using JsonFields::field;

constexpr auto kOrderTagModelFields = std::tuple{
    field("tagGroupId", &OrderTagModel::tagGroupId),
    field("id", &OrderTagModel::id),
    field("productId", &OrderTagModel::productId),
    field("userRoleId", &OrderTagModel::userRoleId),
    field("ticketTypeId", &OrderTagModel::ticketTypeId),
    field("updatedAt", &OrderTagModel::updatedAt),
    field("terminalId", &OrderTagModel::terminalId),
    field("velmoId", &OrderTagModel::velmoId),
    field("portionName", &OrderTagModel::portionName),
    field("groupCodeName", &OrderTagModel::groupCodeName),
    field("departmentId", &OrderTagModel::departmentId),
    field("createdAt", &OrderTagModel::createdAt),
    field("categoryId", &OrderTagModel::categoryId),
    field("TagGroup", &OrderTagModel::tagGroup).leftOutWhenEmpty().inRow(RecordRead::StoredRecord{}, "tagGroup"),
};

}  // namespace

OrderTagModel OrderTagModel::fromJson(const Json& json) { return JsonFields::read<OrderTagModel>(json, kOrderTagModelFields); }

// A missing or null "tagGroup" column, or the text "null" in it, gives no group; malformed text
// throws AppError.
OrderTagModel OrderTagModel::fromDb(const Json& row) { return JsonFields::readRow<OrderTagModel>(row, kOrderTagModelFields); }

Json OrderTagModel::toJson() const { return JsonFields::write(*this, kOrderTagModelFields); }
