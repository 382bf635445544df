/*
 * Unwraps the list of customer languages from the answer's data and wraps it again for writing,
 * leaving the reading of each element to CustomerLanguages.
 */
#include "models/CustomerLanguagesModel.h"

#include "models/RecordRead.h"

CustomerLanguagesModel CustomerLanguagesModel::fromJson(const Json& answer) {
    return CustomerLanguagesModel{
        .customerLanguages = RecordRead::listOf<CustomerLanguages>(RecordRead::dataOf(answer), "CustomerLanguages", &CustomerLanguages::fromJson)};
}

Json CustomerLanguagesModel::toJson() const {
    if (!customerLanguages) return Json::object();
    return RecordRead::underData("CustomerLanguages", RecordRead::arrayOf(*customerLanguages));
}
