#include "models/WorkPeriodsModel.h"

WorkPeriodsModel WorkPeriodsModel::fromJson(const Json& json) {
    return WorkPeriodsModel{.startDate = JsonRead::text(json, "StartDate"), .endDate = JsonRead::text(json, "EndDate")};
}
