#include "payment/SaleAmount.h"

#include <QString>
#include <cmath>

namespace SaleAmount {

qint64 cents(double amount) {
    if (!std::isfinite(amount)) return 0;
    // The two-decimal text the screens show, read back: it rounds the exact binary value, so
    // 2.675 (really 2.67499...) gives 267 as shown, where amount * 100 would give 267.5.
    const QString text = QString::number(amount, 'f', 2);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = QString(text).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok) return std::llround(amount * 100.0);
    return negative ? -value : value;
}

double shown(double amount) { return double(cents(amount)) / 100.0; }

}  // namespace SaleAmount
