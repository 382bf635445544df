/*
 * Takes the advertisements out of the answer's data and writes them back without that wrapper, so
 * the written form differs from the one read.
 */
#include "models/HomeAdsResponseModel.h"

#include "models/RecordRead.h"

HomeAdsResponseModel HomeAdsResponseModel::fromJson(const Json& answer) {
    HomeAdsResponseModel response;
    response.ads = RecordRead::listOf<Ads>(RecordRead::dataOf(answer), "Ads", &Ads::fromJson);
    return response;
}

Json HomeAdsResponseModel::toJson() const {
    if (!ads) return Json::object();
    Json json = Json::object();
    json["Ads"] = RecordRead::arrayOf(*ads);
    return json;
}
