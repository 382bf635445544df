/*
 * Reads and writes a tag group through one field table, so both directions share the same JSON
 * keys.
 */
#include "models/TagGroup.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

// The tag list is the one field with a rule of its own: leftOutWhenEmpty drops its key on writing.
// The other fields are mapped without any option, so none is marked required.
constexpr auto kTagGroupFields = std::tuple{
    field("velmoName", &TagGroup::velmoName),
    field("displayName", &TagGroup::displayName),
    field("id", &TagGroup::id),
    field("tagPictures", &TagGroup::tagPictures),
    field("sortOrder", &TagGroup::sortOrder),
    field("velmoId", &TagGroup::velmoId),
    field("showOpened", &TagGroup::showOpened),
    field("min", &TagGroup::min),
    field("updatedAt", &TagGroup::updatedAt),
    field("max", &TagGroup::max),
    field("hidden", &TagGroup::hidden),
    field("createdAt", &TagGroup::createdAt),
    field("color", &TagGroup::color),
    field("Tags", &TagGroup::tags).leftOutWhenEmpty(),
};

}  // namespace

TagGroup TagGroup::fromJson(const Json& json) { return JsonFields::read<TagGroup>(json, kTagGroupFields); }

Json TagGroup::toJson() const { return JsonFields::write(*this, kTagGroupFields); }
