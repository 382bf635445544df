#include "models/LanguageModel.h"

#include "models/RecordRead.h"

LanguageModel LanguageModel::fromJson(const Json& json) {
    LanguageModel model;
    model.customerLanguages = RecordRead::listOf<CustomerLanguages>(json, "customerLanguages", &CustomerLanguages::fromJson);
    model.allLanguages = RecordRead::listOf<AllLanguageModel>(json, "allLanguages", &AllLanguageModel::fromJson);
    return model;
}

Json LanguageModel::toJson() const {
    Json json = Json::object();
    json["customerLanguages"] = RecordRead::arrayOf(customerLanguages.value_or(QList<CustomerLanguages>()));
    json["allLanguages"] = RecordRead::arrayOf(allLanguages.value_or(QList<AllLanguageModel>()));
    return json;
}
