// The screens of a basket send: the cover over the basket while the order is sent, and the
// dialogs its outcome calls for.
#include "ui/DialogService.h"

#include "core/CountdownHold.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/RouteHandle.h"
#include "core/SaleResult.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "ui/KioskScreens.h"
#include "core/Detached.h"

namespace {

const QString sendStage = QStringLiteral("Sync Basket To Api");

}  // namespace

void DialogService::coverSale() {
    closeSaleCover();
    m_saleCover = openFullScreenLoadingDialog();
}

void DialogService::closeSaleCover() {
    if (m_saleCover && !m_saleCover->isClosed()) m_saleCover->close();
    m_saleCover.clear();
}

QCoro::Task<void> DialogService::afterPaymentDialog() {
    // Takes the loading dialog's place as the send's cover.
    const bool covering = m_saleCover && !m_saleCover->isClosed();
    closeSaleCover();
    RouteSpec routeSpec;
    routeSpec.source = KioskScreens::qml(QStringLiteral("dialogs/AfterPaymentDialog.qml"));
    routeSpec.kind = RouteKind::Dialog;
    routeSpec.dismissible = false;
    routeSpec.properties = {{QStringLiteral("message"), GVariables::languageProvider().currentLanguage().waitForKitchenConnection}};
    RouteHandle* route = openRoute(std::move(routeSpec));
    if (covering) m_saleCover = route;
    co_await route->closed();
}

QCoro::Task<void> DialogService::showSaleResult(SaleResult result, CountdownHold& saleHold) {
    SettingProvider& settings = GVariables::settingProvider();
    if (result.failed()) {
        closeSaleCover();
        // The point of sale took nothing: the customer leaves the basket sheet as well.
        if (result.refused && m_basketSheet && !m_basketSheet->isClosed()) m_basketSheet->close();
        saleHold.release();
        detached(showSendError(result.message), sendStage);
        co_return;
    }
    saleHold.release();
    closeSaleCover();
    if (result.kind == SaleResult::Kind::TicketClosed) {
        const std::exception_ptr failure = co_await caughtFailure(showOrderDoneDialog());
        if (failure) co_await sendErrorLog(sendStage, AppError::textOf(failure));
    }
    // Declined or cancelled: the customer stays on the basket, and the message-server check
    // may run again.
    settings.setIsOnPayment(false);
}

QCoro::Task<void> DialogService::showSendError(QString text) {
    co_await showErrorDialog(text);
    SettingProvider& settings = GVariables::settingProvider();
    settings.setInAdOrHome(false);
    settings.setIsOnPayment(false);
}
