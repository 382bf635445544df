/*
 * Turns a language record into JSON and back through one table that pairs each key with its
 * member, so reading and writing cannot drift apart in their keys.
 */
#include "models/AllLanguageModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kAllLanguageModelFields = std::tuple{
    field("name", &AllLanguageModel::name),
    field("id", &AllLanguageModel::id),
    field("languageflag", &AllLanguageModel::languageflag),
    field("languagecode", &AllLanguageModel::languagecode),
};

}  // namespace

AllLanguageModel AllLanguageModel::fromJson(const Json& json) { return JsonFields::read<AllLanguageModel>(json, kAllLanguageModelFields); }

Json AllLanguageModel::toJson() const { return JsonFields::write(*this, kAllLanguageModelFields); }
