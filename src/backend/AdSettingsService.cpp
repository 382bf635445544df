/*
 * Runs the home advertisement query through CloudReader, handing it the query, a name for the
 * request and the function that builds the model from the answer.
 */
#include "backend/AdSettingsService.h"

#include "core/GVariables.h"
#include "backend/CloudReader.h"
#include "backend/RequestConstants.h"

QCoro::Task<HomeAdsResponseModel> AdSettingsService::getHomeAdsSettings() {
    co_return co_await CloudReader::read<HomeAdsResponseModel>(GVariables::requestConstants().queries.getHomeAds(),
                                                               QStringLiteral("Get Home Ads Settings"),
                                                               &HomeAdsResponseModel::fromJson);
}
