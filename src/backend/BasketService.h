#pragma once

#include <qcoro/qcorotask.h>

struct ProductModel;

// Adding, updating, deleting, clearing and sending the basket. A failing line operation is
// logged under its stage and fails with the same error.
class BasketService {
public:
    virtual ~BasketService() = default;

    virtual QCoro::Task<void> addProductToBasket(ProductModel product);
    virtual QCoro::Task<void> updateProductOnBasket(ProductModel oldLine, ProductModel newLine);
    virtual QCoro::Task<void> deleteProductFromBasket(ProductModel line);
    // Empties the basket, then tells the settings state the basket is left.
    virtual QCoro::Task<void> clearBasket();

    // The quantity control of a basket line, chosen portion or not: plus adds one unit; minus
    // removes one, and on the last unit asks before deleting (closeSheet: the basket sheet
    // closes with the line).
    virtual QCoro::Task<void> raiseLine(ProductModel line);
    virtual QCoro::Task<void> lowerLine(ProductModel line, bool closeSheet);

    // Sends the basket to the point of sale under the loading dialog, holding the idle
    // countdown. Paid: the basket is emptied and the order-done dialog shown. Declined: the
    // customer stays on the basket. Failed: logged, then the error dialog. Never fails.
    // While one send runs (until its order-done dialog has closed) another is refused: it is
    // logged and does nothing, so one basket is never charged twice.
    virtual QCoro::Task<void> syncBasketToApi();
    bool sending() const { return m_sending; }

private:
    bool m_sending = false;
};
