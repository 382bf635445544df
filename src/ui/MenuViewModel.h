#pragma once

#include "models/CategoryModel.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct ProductModel;

// The logic behind the menu layouts: the menu out of the local cache, and what a tap on a
// product does. It holds no menu state; any instance serves.
class MenuViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The whole menu: every category's products with their portions and order-tag links, all
    // in table order. The tables are read again only when the cache was written since the last
    // complete read. A failure is logged under "Fill Categories" and passed on.
    QCoro::Task<QList<CategoryModel>> fillCategories();
    // What the first screen of a menu shows, read apart when the last complete read is no longer
    // the cache's (else none: fillCategories answers at once): every category, the products of
    // the one at `position` alone with their portions, no order-tag links. A failure is logged
    // as fillCategories logs it and passed on.
    QCoro::Task<std::optional<QList<CategoryModel>>> firstScreen(int position);
    // The join of fillCategories on lists already read: a product takes the portions and links
    // whose product id equals its own, replacing what it carried.
    static void joinMenu(QList<CategoryModel>& categories, const QList<PortionModel>& portions,
                         const QList<OrderTagModel>& orderTags);

    // A product with exactly one portion and no order tags goes into the basket at once (one
    // unit at the portion's price) under the added-to-basket confirmation, which closes itself
    // confirmationMs later; any other product opens the product-detail dialog. A failed basket
    // add fails (already logged) and shows nothing.
    QCoro::Task<void> addItemToBasketOrGetItemDetails(ProductModel product);
    static bool addsAtOnce(const ProductModel& product);
    // The first product of the menu, in its order, that a tap opens the detail dialog for.
    static std::optional<ProductModel> firstWithChoices(const QList<CategoryModel>& menu);

    // The saved pictures of a menu's product tiles, and of its products' options once each, in
    // menu order. Gathered once for the menu of the last complete read (a later read's answer
    // shares it); a menu that is not that one is gathered anew.
    struct Pictures {
        QStringList products;
        QStringList options;
    };
    static Pictures picturesOf(const QList<CategoryModel>& menu);

    // The asset path of the picture of one allergen id (an entry of a product's allergen list);
    // none for an id that is not a known allergen.
    static std::optional<QString> getAllergenPathFromId(const QString& id);
    // The same for QML: an empty text for none.
    Q_INVOKABLE QString allergenPath(const QString& id) const { return getAllergenPathFromId(id).value_or(QString()); }

    int confirmationMs = 1000;
};
