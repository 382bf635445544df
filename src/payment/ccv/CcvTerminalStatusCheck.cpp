// The status check before an order with a CCV payment type: part of CcvTerminalClient.
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "payment/ccv/CcvCardOutcome.h"
#include "payment/ccv/CcvTerminalClient.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "core/Detached.h"

namespace {

// Compared with the terminal's sub status in onStatusAnswer(). Any other value, or no sub status
// at all, lets the order go on.
const QString reprintTicket = QStringLiteral("ReprintTicket");

}  // namespace

// Only the presence of a type counts, its value is dropped. Without one, a terminal that has no
// ticket to reprint leads to the main screen.
QCoro::Task<void> CcvTerminalClient::checkCCVTerminalStatus(std::optional<PaymentTypes> lastPaymentType) {
    co_await runStatusCheck(lastPaymentType.has_value(), nullptr);
}

// The dialog is passed on so that a socket failure can close it.
QCoro::Task<void> CcvTerminalClient::checkCCVTerminalStatus(PaymentTypes, QPointer<RouteHandle> paymentTypeDialog) {
    co_await runStatusCheck(true, std::move(paymentTypeDialog));
}

QCoro::Task<void> CcvTerminalClient::runStatusCheck(bool fromPaymentTypeDialog, QPointer<RouteHandle> paymentTypeDialog) {
    // A new order begins: the last sale is long over, and this exchange is none of its own.
    if (!m_outcome.running()) m_outcome.forget();
    // Both callbacks capture this, so the client has to outlive the exchange. The dialog is held
    // by QPointer and reads as null once it is deleted.
    Callbacks callbacks;
    callbacks.message = [this, paymentTypeDialog](const QString& text) { onStatusMessage(text, paymentTypeDialog); };
    callbacks.serviceResponse = [this, fromPaymentTypeDialog](ccv::ServiceResponse answer) {
        return onStatusAnswer(std::move(answer), fromPaymentTypeDialog);
    };
    co_await getStatus(std::move(callbacks));
}

QCoro::Task<void> CcvTerminalClient::getStatus(Callbacks callbacks) {
    co_await sendDataToTerminal(QString::fromLatin1(CcvDocuments::statusRequestId), CcvCardOutcome::getStatus, m_documents.statusRequest(),
                                std::move(callbacks));
}

void CcvTerminalClient::onStatusMessage(QString text, QPointer<RouteHandle> paymentTypeDialog) {
    // Only socket failures reach the customer; every other text (answers, a bad port) does not.
    if (!text.contains(socketFailureMark)) return;
    // Takes out each occurrence of the mark with its colon, so the customer sees only the text
    // around it.
    text.remove(socketFailureMark + QLatin1Char(':'));
    // The failure may come after that dialog closed itself: then nothing else is closed.
    if (paymentTypeDialog && !paymentTypeDialog->isClosed()) paymentTypeDialog->close();
    detached(GVariables::serviceDialogs().showCcvConnectionError(QStringLiteral("Can not connected to CCV:") + text),
             QStringLiteral("CCV Connection Error"));
}

QCoro::Task<void> CcvTerminalClient::onStatusAnswer(ccv::ServiceResponse answer, bool fromPaymentTypeDialog) {
    std::optional<QString> subStatus;
    if (answer.overallStatus && answer.overallStatus->terminalSubStatus) subStatus = answer.overallStatus->terminalSubStatus->value;

    // An empty optional compares unequal to the text, so an answer without a status or sub status
    // takes this branch too.
    if (subStatus != reprintTicket) {
        m_statusCheckCount = 0;
        if (!fromPaymentTypeDialog) {
            GVariables::settingProvider().setInAdOrHome(false);
            if (mainScreenRoute) GVariables::navigator().openAndRemoveOthers(mainScreenRoute());
        }
        co_return;
    }

    const QPointer<RouteHandle> loading = openLoadingDialog();
    co_await printLastTicket();
    co_await wait(reprintWait);
    if (loading && !loading->isClosed()) loading->close();
    // Counts ReprintTicket answers in a row, each after its print attempt. The first gives 1 and
    // the second 2, and both check again; the third gives 3, which shows the error and stops. The
    // error path leaves the count standing, and the branch above sets it back to 0.
    ++m_statusCheckCount;
    if (m_statusCheckCount > 2) {
        ServiceDialogs::ErrorOptions options;
        options.removeColon = false;
        detached(GVariables::serviceDialogs().showErrorDialog(QStringLiteral("Cannot select CCV. Please contact your administrator."), options),
                 QStringLiteral("CCV Unusable Terminal"));
        co_return;
    }
    // The repeat passes no payment type, so once the ticket is cleared the main screen is opened,
    // even if the first check came from the payment type dialog.
    co_await checkCCVTerminalStatus(std::nullopt);
}
