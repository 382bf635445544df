#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The amount a terminal is asked for: exactly what the kiosk shows, two decimals. Sums of
// prices carry binary noise (0.1 + 0.2 is 0.30000000000000004); each client takes the shown
// amount and writes it in its peer's own format.
namespace SaleAmount {

// The shown amount in cents, rounded as the screens round it (19.99 gives 1999).
qint64 cents(double amount);
// The shown amount as the nearest floating-point number (0.1 + 0.2 gives 0.3).
double shown(double amount);
// Whether an amount lies within what the kiosk can show, print and ask a terminal for: finite
// and below 10^13 in size, so that every cent of it is exact in a double.
bool inRange(double amount);
// Whether a terminal may be asked for it: a finite amount of at least one cent.
bool payable(double amount);
// Why it may not, for the customer and the log; empty when it may.
QString refusal(double amount);
// Cents as the screens write them: 950 gives "9.50", -5 gives "-0.05".
QString text(qint64 cents);
// A terminal's amount text read as cents: digits with an optional point and fraction
// ("9.50", "9.5", "950.00"); none when it is not such a text or not a whole number of cents.
std::optional<qint64> centsOfText(const QString& text);

}  // namespace SaleAmount
