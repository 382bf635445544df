#pragma once

#include "models/HomeAdsResponseModel.h"

#include <qcoro/qcorotask.h>

// The attract screen's advertisements from the cloud.
class AdSettingsService {
public:
    virtual ~AdSettingsService() = default;

    // Without an advertisement list in the answer the model holds none.
    virtual QCoro::Task<HomeAdsResponseModel> getHomeAdsSettings();
};
