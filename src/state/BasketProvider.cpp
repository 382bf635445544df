/*
 * Holds the basket's lines and derives quantities and prices from them. Apart from clearBasket,
 * the changing methods find their line through indexOf, so ProductModel::compare decides what
 * counts as the same line. They emit changed after the list is updated, so listeners read the new
 * state. Totals are computed afresh on each call.
 */
#include "state/BasketProvider.h"

namespace {
constexpr double taxRate = 0.1;
}

// Gives the first match, or -1, which callers must test before indexing.
qsizetype BasketProvider::indexOf(const ProductModel& product) const {
    for (qsizetype i = 0; i < m_basket.size(); ++i)
        if (product.compare(m_basket.at(i))) return i;
    return -1;
}

void BasketProvider::addItemToBasket(ProductModel product) {
    const qsizetype i = indexOf(product);
    if (i < 0) {
        m_basket.append(std::move(product));
    } else {
        // The customer's chosen quantity is added, not a single unit.
        ProductModel& line = m_basket[i];
        // An incoming product without a quantity counts as one unit: a line of 2 plus a product of
        // 3 gives 5, plus an unset one gives 3.
        line.quantity = line.quantity.value_or(0) + product.quantity.value_or(1);
    }
    Q_EMIT changed();
}

void BasketProvider::increaseItem(const ProductModel& line) {
    const qsizetype i = indexOf(line);
    if (i < 0) return;
    m_basket[i].quantity = m_basket[i].quantity.value_or(0) + 1;
    Q_EMIT changed();
}

void BasketProvider::decreaseItem(const ProductModel& line) {
    const qsizetype i = indexOf(line);
    if (i < 0) return;
    // An unset quantity is read as one unit, so decreasing such a line removes it.
    const qint64 quantity = m_basket.at(i).quantity.value_or(1);
    // A count of 1 or less is the last unit: the line goes instead of counting below one.
    if (quantity <= 1) {
        deleteItem(line);
    } else {
        m_basket[i].quantity = quantity - 1;
    }
    Q_EMIT changed();
}

void BasketProvider::deleteItem(const ProductModel& line) {
    const qsizetype i = indexOf(line);
    if (i < 0) return;
    m_basket.removeAt(i);
    Q_EMIT changed();
}

void BasketProvider::updateProductOnBasket(const ProductModel& oldLine, ProductModel newLine) {
    const qsizetype i = indexOf(oldLine);
    // Replaced in place, so the line keeps its position in the basket.
    if (i >= 0) m_basket[i] = std::move(newLine);
    Q_EMIT changed();
}

void BasketProvider::clearBasket() {
    m_basket.clear();
    Q_EMIT changed();
}

bool BasketProvider::isLastQuantity(const ProductModel& line) const {
    const qsizetype i = indexOf(line);
    // A line that is not in the basket also answers true.
    return i < 0 || m_basket.at(i).quantity.value_or(1) <= 1;
}

qint64 BasketProvider::getProductQuantityInBasket(const ProductModel& product) const {
    const qsizetype i = indexOf(product);
    // A product not in the basket gives 1, not 0.
    return i < 0 ? 1 : m_basket.at(i).quantity.value_or(1);
}

// Price of one unit with its tags: 5.0 plus a tag of 1.5 taken twice is 8.0.
double BasketProvider::unitPrice(const ProductModel& line) {
    double tags = 0.0;
    for (const Tags& tag : line.selectedOrderTags) tags += tag.price.value_or(0.0) * double(tag.count.value_or(0));
    return tags + line.price.value_or(0.0);
}

double BasketProvider::getTotalPrice() const {
    double total = 0.0;
    for (const ProductModel& line : m_basket) total += unitPrice(line) * double(line.quantity.value_or(0));
    return total;
}

// Tax comes on top of the total: 24.0 gives 2.4 at the rate of 0.1.
double BasketProvider::getTotalTax() const {
    double tax = 0.0;
    for (const ProductModel& line : m_basket) tax += unitPrice(line) * double(line.quantity.value_or(0)) * taxRate;
    return tax;
}

double BasketProvider::getGrandTotal(std::optional<bool> vatIncluded) const {
    // An unset flag means the prices already include tax: a total of 24.0 stays 24.0, and only an
    // explicit false makes it 26.4.
    if (vatIncluded.value_or(true)) return getTotalPrice();
    return getTotalPrice() + getTotalTax();
}
