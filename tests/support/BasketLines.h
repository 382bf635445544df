#pragma once

#include "models/ProductModel.h"

#include <QList>
#include <QString>
#include <optional>

// Basket lines as the product detail dialog leaves them: a product, its chosen portion (or
// none), a price, a quantity and chosen tags with their counts.
namespace BasketLines {

inline Tags chosenTag(qint64 id, const char* name, double price, qint64 count) {
    Tags t;
    t.id = id;
    t.displayName = QString::fromUtf8(name);
    t.price = price;
    t.count = count;
    return t;
}

inline ProductModel line(qint64 productId, std::optional<qint64> portionId, double price, std::optional<qint64> quantity,
                         const char* name = "Burger", QList<Tags> tags = {}, QString picture = {}) {
    ProductModel p;
    p.id = productId;
    p.displayName = QString::fromUtf8(name);
    p.currentPortionId = portionId;
    p.price = price;
    p.quantity = quantity;
    p.selectedOrderTags = std::move(tags);
    p.savedPath = std::move(picture);
    return p;
}

}  // namespace BasketLines
