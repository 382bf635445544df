/*
 * Snapshots basket and settings into one order; its total is the unrounded sum of the lines,
 * without the tax that getGrandTotal may add.
 */
#include "state/CurrentOrder.h"

#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"

SaleOrder currentOrder() {
    const BasketProvider& basket = GVariables::basketProvider();
    const SettingProvider& settings = GVariables::settingProvider();
    SaleOrder order;
    order.lines = basket.basket();
    order.total = basket.getTotalPrice();
    order.paymentType = settings.paymentType();
    order.deliveryType = settings.deliveryType();
    return order;
}
