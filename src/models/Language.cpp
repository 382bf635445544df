/*
 * Converts a language's identity to and from JSON through one table; a member without an entry
 * there would be neither read nor written.
 */
#include "models/Language.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kLanguageFields = std::tuple{
    field("id", &Language::id),
    field("languagecode", &Language::languagecode),
    field("languageflag", &Language::languageflag),
};

}  // namespace

Language Language::fromJson(const Json& json) { return JsonFields::read<Language>(json, kLanguageFields); }

Json Language::toJson() const { return JsonFields::write(*this, kLanguageFields); }
