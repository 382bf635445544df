#include "ui/NewCustomer.h"

#include "core/GVariables.h"
#include "ui/Calculations.h"

namespace {
NewCustomer::Preparer& preparer() {
    static NewCustomer::Preparer current;
    return current;
}
}  // namespace

void NewCustomer::setPreparer(Preparer p) { preparer() = std::move(p); }

QCoro::Task<void> NewCustomer::prepare(bool popBeforePushing) {
    if (preparer()) {
        co_await preparer()(popBeforePushing);
        co_return;
    }
    co_await GVariables::calculations().prepareForNewCustomer(popBeforePushing);
}
