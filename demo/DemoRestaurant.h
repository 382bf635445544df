#pragma once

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

// Replaces the double's account with the demo restaurant.
void fill(CloudDouble& cloud);
// The point-of-sale names of every product, as the point of sale knows them.
QStringList productNames();

}  // namespace DemoRestaurant
