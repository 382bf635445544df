/*
 * Reads and writes one update manifest entry through a shared field table; neither field is marked
 * required, so callers must handle a missing version or path.
 */
#include "models/VersionControlModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kVersionControlModelFields = std::tuple{
    field("version", &VersionControlModel::version),
    field("path", &VersionControlModel::path),
};

}  // namespace

VersionControlModel VersionControlModel::fromJson(const Json& json) { return JsonFields::read<VersionControlModel>(json, kVersionControlModelFields); }

Json VersionControlModel::toJson() const { return JsonFields::write(*this, kVersionControlModelFields); }
