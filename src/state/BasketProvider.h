#pragma once

#include "models/ProductModel.h"

#include <QList>
#include <QObject>
#include <optional>

// The basket lines in the order they were added, their totals and tax. A line is found as
// the first line that compares equal to the given product (same product, portion and
// chosen tags with their counts). Every change notifies.
class BasketProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(double totalPrice READ getTotalPrice NOTIFY changed)
    Q_PROPERTY(double totalTax READ getTotalTax NOTIFY changed)

public:
    using QObject::QObject;

    const QList<ProductModel>& basket() const { return m_basket; }
    int count() const { return static_cast<int>(m_basket.size()); }

    // A product equal to a line adds its own quantity (unset counts as 1) to that line and is
    // dropped; any other product becomes a new line. Notifies.
    void addItemToBasket(ProductModel product);
    // The plus button of a line: exactly one more of the equal line. Notifies.
    void increaseItem(const ProductModel& line);
    // One less of the equal line; its last unit removes it. Nothing without an equal line.
    void decreaseItem(const ProductModel& line);
    // Removes the equal line and notifies; nothing without one.
    void deleteItem(const ProductModel& line);
    // Puts newLine where the line equal to oldLine stands; notifies even when none is equal.
    void updateProductOnBasket(const ProductModel& oldLine, ProductModel newLine);
    void clearBasket();

    // Whether the minus button of this line would remove it: the equal line has one unit
    // (or none set), or no line is equal.
    bool isLastQuantity(const ProductModel& line) const;
    // The quantity of the equal line; 1 without one or without a quantity.
    qint64 getProductQuantityInBasket(const ProductModel& product) const;

    // Unrounded sums; rounding is for display only.
    double getTotalPrice() const;
    // A flat 10 % of every line, whatever the product's own tax rate.
    double getTotalTax() const;
    // The total, plus the tax when the prices exclude it (false); none counts as true.
    double getGrandTotal(std::optional<bool> vatIncluded = std::nullopt) const;

    // (price + each chosen tag's price x count), unset values counting as 0.
    static double unitPrice(const ProductModel& line);

Q_SIGNALS:
    void changed();

private:
    qsizetype indexOf(const ProductModel& product) const;

    QList<ProductModel> m_basket;
};
