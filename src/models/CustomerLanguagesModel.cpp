#include "models/CustomerLanguagesModel.h"

#include "models/RecordRead.h"

CustomerLanguagesModel CustomerLanguagesModel::fromJson(const Json& answer) {
    return CustomerLanguagesModel{
        .customerLanguages = RecordRead::listOf<CustomerLanguages>(RecordRead::dataOf(answer), "CustomerLanguages", &CustomerLanguages::fromJson)};
}

Json CustomerLanguagesModel::toJson() const {
    if (!customerLanguages) return Json::object();
    Json data = Json::object();
    data["CustomerLanguages"] = RecordRead::arrayOf(*customerLanguages);
    Json json = Json::object();
    json["data"] = std::move(data);
    return json;
}
