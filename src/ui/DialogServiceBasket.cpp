/*
 * Opens the basket sheet on the page stack with a page model of its own, and keeps the settings
 * state's basket flag set until the sheet's route has closed.
 */
#include "ui/DialogService.h"

#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "core/RouteHandle.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "ui/basket/BasketScreenModel.h"

QCoro::Task<void> DialogService::showBasket() {
    GVariables::settingProvider().setInBasket(true);
    auto* basket = new BasketScreenModel;
    RouteSpec routeSpec = KioskScreens::basketSheet();
    routeSpec.properties.insert(QStringLiteral("basket"), QVariant::fromValue<QObject*>(basket));
    RouteHandle* route = GVariables::navigator().open(std::move(routeSpec));
    // A new page model for every sheet, gone with it.
    basket->setParent(route);
    basket->attach(route);
    // showSaleResult closes the sheet through this pointer, which reads null once the route is
    // deleted.
    m_basketSheet = route;
    co_await route->closed();
    GVariables::settingProvider().setInBasket(false);
}
