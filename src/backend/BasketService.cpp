#include "backend/BasketService.h"

#include "core/CountdownHold.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "backend/TerminalService.h"
#include "core/SaleResult.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "state/CurrentOrder.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"

namespace {

const QString syncStage = QStringLiteral("Sync Basket To Api");

}  // namespace

QCoro::Task<void> BasketService::addProductToBasket(ProductModel product) {
    co_await loggedOnFailure(QStringLiteral("Add Product To Basket"),
                             [&] { GVariables::basketProvider().addItemToBasket(std::move(product)); });
}

QCoro::Task<void> BasketService::updateProductOnBasket(ProductModel oldLine, ProductModel newLine) {
    co_await loggedOnFailure(QStringLiteral("Update Product On Basket"),
                             [&] { GVariables::basketProvider().updateProductOnBasket(oldLine, std::move(newLine)); });
}

QCoro::Task<void> BasketService::deleteProductFromBasket(ProductModel line) {
    co_await loggedOnFailure(QStringLiteral("Delete Product To Basket"), [&] { GVariables::basketProvider().deleteItem(line); });
}

QCoro::Task<void> BasketService::clearBasket() {
    co_await loggedOnFailure(QStringLiteral("Clear Basket"), [] {
        GVariables::basketProvider().clearBasket();
        GVariables::settingProvider().setInBasket(false);
    });
}

QCoro::Task<void> BasketService::raiseLine(ProductModel line) {
    GVariables::settingProvider().setInAdOrHome(false);
    GVariables::basketProvider().increaseItem(line);
    co_return;
}

QCoro::Task<void> BasketService::lowerLine(ProductModel line, bool closeSheet) {
    GVariables::settingProvider().setInAdOrHome(false);
    // Decided from the touched line itself, not from another line of the same product; a
    // product without portions is a line without a chosen portion, and is lowered the same way.
    if (GVariables::basketProvider().isLastQuantity(line)) {
        co_await GVariables::serviceDialogs().showDeleteProductDialog(line, closeSheet);
        co_return;
    }
    GVariables::basketProvider().decreaseItem(line);
}

QCoro::Task<void> BasketService::syncBasketToApi() {
    if (m_sending) {
        LogModel event;
        event.stage = QStringLiteral("Sync Basket To Api Refused");
        event.description = QStringLiteral("Pay was pressed while the order was being sent; the basket is sent once");
        co_await GVariables::logService().sendLog(std::move(event));
        co_return;
    }
    m_sending = true;
    // Cleared however the send ends, unless the service went first (the kiosk ends).
    struct Running {
        bool& flag;
        Presence::Token present;
        ~Running() {
            if (*present) flag = false;
        }
    } running{m_sending, m_presence.token()};
    // Pay is accepted: the order is fixed here, as the customer sees it now.
    SaleOrder order = currentOrder();
    ServiceDialogs& screens = GVariables::serviceDialogs();
    screens.coverSale();
    // From here until its outcome is shown the sale holds the idle countdown and the new
    // customer's reset, whatever else takes or lets go of its own hold, and however it ends.
    CountdownHold saleHold = GVariables::settingProvider().holdCountDown(CountdownHolder::Sale);

    const SaleResult result = co_await GVariables::terminalService().sell(std::move(order));

    if (result.failed()) co_await sendErrorLog(syncStage, result.message);
    if (result.charged()) {
        // Sent, or logged whole and on its error receipt: kept in the basket it could be
        // charged twice.
        try {
            co_await GVariables::basketService().clearBasket();
        } catch (...) {
            // Already logged as "Clear Basket"; the next customer's preparation empties it again.
        }
    }
    co_await screens.showSaleResult(result, saleHold);
}
