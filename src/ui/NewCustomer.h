#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

// Makes the kiosk ready for the next customer: the first customer language again, an empty
// basket, and the attract screen as the only page (after popping the top page when asked).
// The idle countdown and the order-done dialog both end a session through it.
namespace NewCustomer {

using Preparer = std::function<QCoro::Task<void>(bool popBeforePushing)>;

QCoro::Task<void> prepare(bool popBeforePushing);
// Puts a preparer in place of the default (tests); none restores the default.
void setPreparer(Preparer preparer);

}  // namespace NewCustomer
