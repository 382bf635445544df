/*
 * Reads and writes the two language lists through one table, whose order, not the struct's, puts
 * "customerLanguages" first, and whose options write a missing list as an empty array.
 */
#include "models/LanguageModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kLanguageModelFields = std::tuple{
    field("customerLanguages", &LanguageModel::customerLanguages).emptyListWhenEmpty(),
    field("allLanguages", &LanguageModel::allLanguages).emptyListWhenEmpty(),
};

}  // namespace

LanguageModel LanguageModel::fromJson(const Json& json) { return JsonFields::read<LanguageModel>(json, kLanguageModelFields); }

Json LanguageModel::toJson() const { return JsonFields::write(*this, kLanguageModelFields); }
