#include "util/SaleAmount.h"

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

// Far above any basket, and small enough that every cent is exact in a double.
constexpr double largest = 1e13;

bool inRange(double amount) { return std::isfinite(amount) && std::fabs(amount) < largest; }

bool payable(double amount) { return inRange(amount) && cents(amount) >= 1; }

QString refusal(double amount) {
    if (payable(amount)) return {};
    if (!inRange(amount))
        return QStringLiteral("The basket total is not an amount that can be paid by card");
    return QStringLiteral("The basket total %1 is below the smallest amount that can be paid by card").arg(text(cents(amount)));
}

QString text(qint64 value) {
    const qint64 magnitude = value < 0 ? -value : value;
    return QStringLiteral("%1%2.%3").arg(value < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 100).arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> centsOfText(const QString& amount) {
    const QString t = amount.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    QString fraction = point < 0 ? QString() : t.mid(point + 1);
    const auto digitsOnly = [](const QString& s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        return true;
    };
    if (whole.isEmpty() || whole.size() > 13 || !digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
    if (point >= 0 && fraction.isEmpty()) return std::nullopt;
    // Digits past the cents must be zeros: 9.500 is 950 cents, 9.505 is no amount of cents.
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (fraction.size() > 2) return std::nullopt;
    fraction = fraction.leftJustified(2, QLatin1Char('0'));
    return whole.toLongLong() * 100 + fraction.toLongLong();
}

}  // namespace SaleAmount
