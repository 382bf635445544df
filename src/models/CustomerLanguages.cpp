#include "models/CustomerLanguages.h"

#include "models/RecordRead.h"

namespace {

CustomerLanguages readPlain(const Json& json) {
    CustomerLanguages language;
    language.id = JsonRead::integer(json, "id");
    language.languageId = JsonRead::integer(json, "languageId");
    language.masterUserId = JsonRead::integer(json, "masterUserId");
    if (const Json* strings = RecordRead::find(json, "strings")) language.strings = *strings;
    return language;
}

}  // namespace

CustomerLanguages CustomerLanguages::fromJson(const Json& json) {
    CustomerLanguages customer = readPlain(json);
    if (const std::optional<Json> language = JsonRead::object(json, "Language")) customer.language = Language::fromJson(*language);
    return customer;
}

CustomerLanguages CustomerLanguages::fromDb(const Json& row) {
    CustomerLanguages customer = readPlain(row);
    // A column holding the text "null" is read like a null column.
    const std::optional<Json> language = RecordRead::decodedText(row, "language");
    if (language && !language->is_null()) customer.language = Language::fromJson(JsonRead::requireObject(*language, "language"));
    return customer;
}

Json CustomerLanguages::toJson() const {
    Json json = Json::object();
    json["id"] = jsonOrNull(id);
    json["languageId"] = jsonOrNull(languageId);
    json["masterUserId"] = jsonOrNull(masterUserId);
    json["strings"] = strings ? *strings : Json(nullptr);
    if (language) json["Language"] = language->toJson();
    return json;
}
