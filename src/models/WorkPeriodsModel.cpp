/*
 * Reads a work period's two dates as text from the entry itself, not from the list around it.
 */
#include "models/WorkPeriodsModel.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kWorkPeriodsModelFields = std::tuple{
    field("StartDate", &WorkPeriodsModel::startDate),
    field("EndDate", &WorkPeriodsModel::endDate),
};

}  // namespace

WorkPeriodsModel WorkPeriodsModel::fromJson(const Json& json) { return JsonFields::read<WorkPeriodsModel>(json, kWorkPeriodsModelFields); }
