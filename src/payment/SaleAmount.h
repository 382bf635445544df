#pragma once

#include <QtGlobal>

// The amount a terminal is asked for: exactly what the kiosk shows, two decimals. Sums of
// prices carry binary noise (0.1 + 0.2 is 0.30000000000000004); each client takes the shown
// amount and writes it in its peer's own format.
namespace SaleAmount {

// The shown amount in cents, rounded as the screens round it (19.99 gives 1999).
qint64 cents(double amount);
// The shown amount as the nearest floating-point number (0.1 + 0.2 gives 0.3).
double shown(double amount);

}  // namespace SaleAmount
