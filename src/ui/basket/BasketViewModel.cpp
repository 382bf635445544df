/*
 * Takes the first portion the local database returns for an id; callers recognise a miss by the
 * empty portion's missing id.
 */
#include "ui/basket/BasketViewModel.h"

#include "core/GVariables.h"
#include "db/DatabaseHelper.h"

QCoro::Task<PortionModel> BasketViewModel::getPortion(std::optional<qint64> portionId) const {
    if (!portionId) co_return PortionModel{};
    const QList<PortionModel> found = co_await GVariables::dbHelper().getProductPortionsFromDb(portionId);
    co_return found.isEmpty() ? PortionModel{} : found.constFirst();
}
