#include "backend/TerminalService.h"

#include "util/AppError.h"

QCoro::Task<SyncBasketStatusModel> TerminalService::syncBasket() {
    throw AppError(QStringLiteral("No point-of-sale connection is available to send the basket"));
    co_return {};
}
