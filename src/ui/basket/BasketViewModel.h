#pragma once

#include "models/PortionModel.h"

#include <optional>
#include <qcoro/qcorotask.h>

// The basket page's one read: the portion of a line, from the local cache.
class BasketViewModel {
public:
    // No id gives an empty portion at once; an id the cache does not hold gives one too.
    QCoro::Task<PortionModel> getPortion(std::optional<qint64> portionId) const;
};
