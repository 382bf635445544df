/*
 * Every reset passes one gate: prepare first awaits the running-sale check and returns with
 * nothing touched when it refuses. Otherwise it hands popBeforePushing to the replaceable preparer
 * if one is set, else to the calculations object.
 */
#include "ui/NewCustomer.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "state/SettingProvider.h"
#include "ui/Calculations.h"

namespace {
NewCustomer::Preparer& preparer() {
    // Starts out empty, and an empty std::function tests false, which is how prepare falls through
    // to the default.
    static NewCustomer::Preparer current;
    return current;
}
}  // namespace

void NewCustomer::setPreparer(Preparer p) { preparer() = std::move(p); }

QCoro::Task<bool> NewCustomer::refusedWhileASaleRuns() {
    if (!GVariables::settingProvider().saleRunning()) co_return false;
    LogModel event;
    event.stage = QStringLiteral("Prepare For New Customer Refused");
    event.description = QStringLiteral("A sale is running: its outcome comes first, and the basket and the pages stay as they are");
    co_await GVariables::logService().sendLog(std::move(event));
    co_return true;
}

QCoro::Task<void> NewCustomer::prepare(bool popBeforePushing) {
    const bool refused = co_await refusedWhileASaleRuns();
    if (refused) co_return;
    if (preparer()) {
        co_await preparer()(popBeforePushing);
        co_return;
    }
    co_await GVariables::calculations().prepareForNewCustomer(popBeforePushing);
}
