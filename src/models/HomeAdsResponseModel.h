#pragma once

#include "models/Ads.h"

#include <QList>
#include <optional>

// The cloud's advertisement answer, in the order received.
struct HomeAdsResponseModel {
    std::optional<QList<Ads>> ads;  // none when data.Ads is null

    static HomeAdsResponseModel fromJson(const Json& answer);
    // An empty object without a list, else {"Ads": [...]} at the top level.
    Json toJson() const;

    bool operator==(const HomeAdsResponseModel&) const = default;
};
