#include "models/CustomerLanguages.h"

#include "models/RecordRead.h"

namespace {

using JsonFields::field;

constexpr auto kFields = std::tuple{
    field("id", &CustomerLanguages::id),
    field("languageId", &CustomerLanguages::languageId),
    field("masterUserId", &CustomerLanguages::masterUserId),
    field("strings", &CustomerLanguages::strings),
    // A column holding the text "null" is read like a null column.
    field("Language", &CustomerLanguages::language).leftOutWhenEmpty().inRow(RecordRead::StoredRecord{}, "language"),
};

}  // namespace

CustomerLanguages CustomerLanguages::fromJson(const Json& json) { return JsonFields::read<CustomerLanguages>(json, kFields); }

CustomerLanguages CustomerLanguages::fromDb(const Json& row) { return JsonFields::readRow<CustomerLanguages>(row, kFields); }

Json CustomerLanguages::toJson() const { return JsonFields::write(*this, kFields); }
