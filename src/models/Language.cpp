#include "models/Language.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kFields = std::tuple{
    field("id", &Language::id),
    field("languagecode", &Language::languagecode),
    field("languageflag", &Language::languageflag),
};

}  // namespace

Language Language::fromJson(const Json& json) { return JsonFields::read<Language>(json, kFields); }

Json Language::toJson() const { return JsonFields::write(*this, kFields); }
