#include "backend/BasketService.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/LogService.h"
#include "core/NavigationService.h"
#include "backend/PaidOrderNotSent.h"
#include "backend/TerminalService.h"
#include "models/ProductModel.h"
#include "state/BasketProvider.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"
#include "state/Converter.h"
#include "core/Detached.h"

#include <exception>
#include <functional>

namespace {

const QString syncStage = QStringLiteral("Sync Basket To Api");


bool isPaidOrderNotSent(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PaidOrderNotSent&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The error dialog of a failed send; the flags wait for it to close.
QCoro::Task<void> showSendError(QString text) {
    co_await GVariables::serviceDialogs().showErrorDialog(text);
    SettingProvider& settings = GVariables::settingProvider();
    settings.setInAdOrHome(false);
    settings.setIsOnPayment(false);
}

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
    // Cleared however the send ends.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{m_sending};
    SettingProvider& settings = GVariables::settingProvider();
    NavigationService& navigator = GVariables::navigator();
    detached(GVariables::serviceDialogs().showFullScreenLoadingDialog(), syncStage);
    settings.updateStopCountDown(true);

    SyncBasketStatusModel status;
    const std::exception_ptr failure =
        co_await caughtFailure([&status]() -> QCoro::Task<void> { status = co_await GVariables::terminalService().syncBasket(); });

    if (failure) {
        const QString text = GVariables::converter().convertErrorText(failure);
        co_await sendErrorLog(syncStage, text);
        navigator.pop();
        settings.updateStopCountDown(false);
        if (isPaidOrderNotSent(failure)) {
            // Logged whole and on its error receipt: kept in the basket it could be charged twice.
            try {
                co_await GVariables::basketService().clearBasket();
            } catch (...) {
                // Already logged as "Clear Basket"; the next customer's preparation empties it again.
            }
        }
        detached(showSendError(text), syncStage);
        co_return;
    }

    if (!status.result.value_or(false)) {
        // Declined or cancelled: the basket stays and the message-server check may run again.
        settings.updateStopCountDown(false);
        navigator.pop();
        settings.setIsOnPayment(false);
        co_return;
    }

    // Paid. A step failing from here on must not leave the kiosk held: the remaining steps
    // still run.
    try {
        co_await GVariables::basketService().clearBasket();
    } catch (...) {
        // Already logged as "Clear Basket"; the next customer's preparation empties it again.
    }
    settings.updateStopCountDown(false);
    navigator.pop();
    const std::exception_ptr dialogFailure = co_await caughtFailure(GVariables::serviceDialogs().showOrderDoneDialog());
    if (dialogFailure) co_await sendErrorLog(syncStage, AppError::textOf(dialogFailure));
    settings.setIsOnPayment(false);
}
