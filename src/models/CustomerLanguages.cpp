/*
 * Maps a customer language between its struct, the cloud's JSON and a database row with one field
 * table. Only the nested language changes with the form: an object under "Language" in JSON, but
 * stored text under "language" in a row.
 */
#include "models/CustomerLanguages.h"

#include "models/RecordRead.h"

namespace {

using JsonFields::field;

constexpr auto kCustomerLanguagesFields = std::tuple{
    field("id", &CustomerLanguages::id),
    field("languageId", &CustomerLanguages::languageId),
    field("masterUserId", &CustomerLanguages::masterUserId),
    field("strings", &CustomerLanguages::strings),
    // A column holding the text "null" is read like a null column.
    field("Language", &CustomerLanguages::language).leftOutWhenEmpty().inRow(RecordRead::StoredRecord{}, "language"),
};

}  // namespace

CustomerLanguages CustomerLanguages::fromJson(const Json& json) { return JsonFields::read<CustomerLanguages>(json, kCustomerLanguagesFields); }

CustomerLanguages CustomerLanguages::fromDb(const Json& row) { return JsonFields::readRow<CustomerLanguages>(row, kCustomerLanguagesFields); }

Json CustomerLanguages::toJson() const { return JsonFields::write(*this, kCustomerLanguagesFields); }
