#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

// The demo restaurant's pictures, drawn here as PNG files: simple food shapes in the product's
// colours, advertisements with a headline, the logo and the menu background. The same
// arguments always give the same bytes.
namespace DemoPictures {

enum class Food { Burger, Pizza, Bowl, Fries, Nuggets, Drink, Coffee, Cake, IceCream, Cookie };

// A square picture of the food; `accent` colours the part that tells products apart (the
// drink, the toppings, the bowl), `seed` moves the small details.
QByteArray food(Food food, QColor accent, quint32 seed, int side = 480);
// A small round swatch for an order option.
QByteArray swatch(QColor colour, int side = 160);
// An advertisement: the food large on a coloured ground with a headline and a second line.
QByteArray advert(Food food, QColor ground, const QString& headline, const QString& line, QSize size);
QByteArray logo(const QString& name, QColor colour);
QByteArray background(QSize size, QColor colour);

}  // namespace DemoPictures
