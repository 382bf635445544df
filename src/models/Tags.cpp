/*
 * Maps an order tag to and from JSON through one field table, and checks the price on the way in.
 */
#include "models/Tags.h"

#include "models/RecordRead.h"

namespace {

using JsonFields::field;

constexpr auto kTagsFields = std::tuple{
    field("id", &Tags::id),
    field("displayName", &Tags::displayName),
    field("color", &Tags::color),
    field("createdAt", &Tags::createdAt),
    field("description", &Tags::description),
    field("maxQuantity", &Tags::maxQuantity),
    field("price", &Tags::price, RecordRead::NumberOrNumericText{}),
    field("rate", &Tags::rate),
    field("velmoId", &Tags::velmoId),
    field("velmoName", &Tags::velmoName),
    field("tagGroupId", &Tags::tagGroupId),
    field("sortOrder", &Tags::sortOrder),
    field("updatedAt", &Tags::updatedAt),
    field("displayPicture", &Tags::displayPicture),
    field("count", &Tags::count, JsonFields::Or(qint64(0))),
};

}  // namespace

Tags Tags::fromJson(const Json& json) {
    Tags tag = JsonFields::read<Tags>(json, kTagsFields);
    // The check comes after the read because it names the tag by id and display name, with
    // velmoName standing in when there is no display name. A display name that is present but
    // empty is still used.
    RecordRead::requireAmount(tag.price, "price", RecordRead::named("order tag", tag.id, tag.displayName ? tag.displayName : tag.velmoName));
    return tag;
}

Json Tags::toJson() const { return JsonFields::write(*this, kTagsFields); }
