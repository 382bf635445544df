#include "app/NewCustomer.h"

#include "app/GVariables.h"
#include "app/NavigationService.h"
#include "ui/KioskScreens.h"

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
    // The page part of the preparation; the language and basket reset join it once the
    // calculations carry prepareForNewCustomer.
    NavigationService& nav = GVariables::navigator();
    if (popBeforePushing) nav.pop();
    nav.openAndRemoveOthers(KioskScreens::attractScreen());
    co_return;
}
