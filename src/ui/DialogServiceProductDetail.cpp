#include "ui/DialogService.h"

#include "core/RouteHandle.h"
#include "models/ProductModel.h"
#include "ui/KioskScreens.h"
#include "ui/ProductDetailDialogModel.h"

RouteSpec DialogService::productDetailRoute(QObject* detail) {
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(QStringLiteral("dialogs/ProductDetailDialog.qml"));
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = true;  // a tap on the barrier closes it, as cancel does
    // The dialog draws its own darker barrier with the entrance.
    routeSpec.properties = {{QStringLiteral("detail"), QVariant::fromValue<QObject*>(detail)}, {QStringLiteral("transparentBarrier"), true}};
    return routeSpec;
}

QCoro::Task<void> DialogService::getProductDetail(ProductModel product, bool isEdit) {
    auto* model = new ProductDetailDialogModel(std::move(product), isEdit);
    RouteHandle* route = openRoute(productDetailRoute(model));
    // The selection state lives exactly as long as the dialog's route.
    model->setParent(route);
    model->attach(route);
    co_return;
}
