#pragma once

#include "util/Presence.h"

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

    // Sends the basket as it stands now (the order is fixed here) under the send's cover. The
    // sale holds the idle countdown and the new customer's reset from here until its outcome
    // is shown, however it ends. Charged (a closed ticket, or a paid order written down
    // for the staff): the basket is emptied. A failure is logged. The screens then show the
    // outcome (order done, error, or the basket again). Never fails. While one send runs
    // (until its order-done dialog has closed) another is refused: it is logged and does
    // nothing, so one basket is never charged twice.
    virtual QCoro::Task<void> syncBasketToApi();
    bool sending() const { return m_sending; }

private:
    bool m_sending = false;
    // A send that unwinds because the kiosk ends (the service gone) touches nothing of it.
    Presence m_presence;
};
