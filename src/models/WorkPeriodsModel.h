#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// The point of sale's current work period, as the point of sale writes its dates.
struct WorkPeriodsModel {
    std::optional<QString> startDate;
    std::optional<QString> endDate;

    // The first entry of the "WorkPeriods" list.
    static WorkPeriodsModel fromJson(const Json& json);

    bool operator==(const WorkPeriodsModel&) const = default;
};
