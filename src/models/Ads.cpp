/*
 * Reads and writes Ads through one shared table of JSON keys and members.
 */
#include "models/Ads.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

// Apart from `kioskTablet`, the keys are also the slider row's field names, so that row's JSON
// form can be read with this table.
constexpr auto kAdsFields = std::tuple{
    field("createdAt", &Ads::createdAt),
    field("filename", &Ads::filename),
    field("id", &Ads::id),
    field("savedPath", &Ads::savedPath).readOnly(),
    field("kioskTablet", &Ads::kioskTablet),
    field("masterUserId", &Ads::masterUserId),
    field("section", &Ads::section),
};

}  // namespace

Ads Ads::fromJson(const Json& json) { return JsonFields::read<Ads>(json, kAdsFields); }

Json Ads::toJson() const { return JsonFields::write(*this, kAdsFields); }
