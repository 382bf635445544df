#pragma once

#include <functional>
#include <qcoro/qcorotask.h>

// Makes the kiosk ready for the next customer: the first customer language again, an empty
// basket, and the attract screen as the only page (after popping the top page when asked).
// The idle countdown and the order-done dialog both end a session through it.
//
// While a sale runs (from Pay accepted until its outcome is shown) the reset is refused and
// logged: the sale's outcome comes first, and the basket and the pages it shows stay as they are.
namespace NewCustomer {

using Preparer = std::function<QCoro::Task<void>(bool popBeforePushing)>;

QCoro::Task<void> prepare(bool popBeforePushing);
// True, after logging the refusal, when a sale runs; the reset must then touch nothing.
QCoro::Task<bool> refusedWhileASaleRuns();
// Puts a preparer in place of the default (tests); none restores the default.
void setPreparer(Preparer preparer);

}  // namespace NewCustomer
