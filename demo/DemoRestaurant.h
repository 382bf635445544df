#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CloudDouble;

// The demo restaurant's cloud account: settings and theme, 31 products in six categories with
// drawn pictures, portions, option groups with their minimums and maximums, allergens,
// English and Turkish for the customers, advertisements for both screen orientations, the
// payment types (cash and a card terminal) and the device record a new kiosk is enrolled with.
namespace DemoRestaurant {

inline const QString accountEmail = QStringLiteral("owner@harbour-kitchen.example");
inline const QString restaurantName = QStringLiteral("Harbour Kitchen");
inline const QString staffPin = QStringLiteral("1234");
inline const QString cashPaymentType = QStringLiteral("Cash");
inline const QString cardPaymentType = QStringLiteral("Card");

// The products of the restaurant as it is.
inline constexpr int productCount = 31;
// Replaces the double's account with the demo restaurant. A larger menu adds categories of 60
// products made from the restaurant's own (names numbered, a picture of its own each) until
// the menu holds that many products.
void fill(CloudDouble& cloud, int menuSize = productCount);
// The point-of-sale names of every product of a menu of that size, as the point of sale knows them.
QStringList productNames(int products = productCount);
// The options' prices as the point of sale has them: option group -> option -> price.
QMap<QString, QMap<QString, double>> optionPrices();

}  // namespace DemoRestaurant
