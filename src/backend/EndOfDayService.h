#pragma once

#include "models/WorkPeriodsModel.h"
#include "util/JsonRead.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// Asks the point of sale for its current work period before an order starts. Stateless; the
// caller makes one for each check and compares the dates itself.
class EndOfDayService {
public:
    EndOfDayService();

    // The first work period the point of sale lists, or none. Fails with the catalogue text
    // deviceIdNotFound or settingsNotFound, or with the request's failure.
    QCoro::Task<std::optional<WorkPeriodsModel>> getEndOfDayInfo();

    // The saved settings form (its "messageServerAddress" and "messagePort" are read).
    std::function<std::optional<Json>()> settingsForm;
};
