#include "backend/TerminalService.h"
#include "backend/PaidOrderNotSent.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/NavigationService.h"
#include "backend/ApiService.h"
#include "backend/AuthServices.h"
#include "backend/RequestConstants.h"
#include "backend/StepLog.h"
#include "backend/StoredRecords.h"
#include "models/PaymentTypes.h"
#include "util/SaleAmount.h"
#include "payment/ccv/CCVPaymentService.h"
#include "payment/dojo/DojoPaymentService.h"
#include "payment/ingenico/IngenicoPaymentService.h"
#include "payment/worldline/WorldLineTimPaymentService.h"
#include "printing/PrinterService.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/PaymentProvider.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"
#include "util/ConnectionRefused.h"
#include "state/Converter.h"
#include "core/Detached.h"

namespace {

bool present(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// A sale whose answer nobody waits for: its outcome arrives in the payment state.
QCoro::Task<void> withoutResult(QCoro::Task<std::optional<bool>> task) { co_await std::move(task); }

}  // namespace

TerminalService::TerminalService()
    : setConnectedToTerminal([](bool connected) { GVariables::settingProvider().setIsConnectedToTerminal(connected); }) {}

QCoro::Task<SyncBasketStatusModel> TerminalService::syncBasket() {
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    TicketSend send;
    send.settings = &GVariables::settingProvider();
    SyncBasketStatusModel status;
    std::optional<QString> refusal;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        send.terminal = co_await StoredRecords::terminal();
        const bool answered = co_await postTicketRefresh(send.terminal);
        if (send.terminal && answered) {
            send.settings->setIsOnPayment(true);
            status.result = co_await _syncBasketWithPayment(send);
            status.ticketNumber = send.ticketNumber;
        } else {
            refusal = send.terminal ? texts.terminalNotResponding : texts.terminalInformationNotFound;
        }
    });
    if (refusal) {
        // Nothing was sold: the loading dialog closes and the payment state stays as it is.
        GVariables::navigator().pop();
        throw AppError(*refusal);
    }
    if (failure) {
        const QString text = AppError::textOf(failure);
        // A message server that refused the connection may have the ticket only in part.
        if (ConnectionRefused::is(failure) && !send.errorReceiptPrinted) {
            co_await GVariables::printerService().printTerminalError(send.ticketNumber);
            send.errorReceiptPrinted = true;
        }
        GVariables::paymentProvider().setTransactionStatus(TransactionStatus{});
        co_await sendStepLog(QStringLiteral("Sync Basket"), std::nullopt, std::nullopt, text);
        // A charged order written down for the staff stays one: its basket must not be paid again.
        if (send.paidOrderLogged) throw PaidOrderNotSent(GVariables::converter().convertErrorText(failure));
        throw AppError(GVariables::converter().convertErrorText(failure));
    }
    co_return status;
}

QCoro::Task<std::optional<bool>> TerminalService::_syncBasketWithPayment(TicketSend& send) {
    SettingProvider& settings = send.settings ? *send.settings : GVariables::settingProvider();
    const std::optional<PaymentTypes> paymentType = settings.paymentType();
    const std::optional<PaymentTypeEnum> kind = paymentType ? paymentType->paymentKind : std::nullopt;
    // Cash, or no payment type: no terminal is involved.
    if (!kind || *kind == PaymentTypeEnum::cash) co_return co_await ticketStep(send);

    // A total that is no amount ends here, before any terminal is asked.
    const double amount = GVariables::basketProvider().getTotalPrice();
    if (!SaleAmount::payable(amount)) throw AppError(SaleAmount::refusal(amount));
    send.askedCents = SaleAmount::cents(amount);
    PaymentProvider& payment = GVariables::paymentProvider();
    payment.restoreTransactionStatus();
    std::function<void()> onCancel;
    switch (*kind) {
    case PaymentTypeEnum::ccv: {
        CCVPaymentService& ccv = GVariables::ccvPaymentService();
        // Awaited: a terminal that cannot be reached fails the send before any dialog opens.
        co_await ccv.startPayment(amount);
        onCancel = [&ccv] { detached(ccv.cancelPayment(), QStringLiteral("CCV Cancel Payment")); };
        break;
    }
    case PaymentTypeEnum::dojo: {
        DojoPaymentService& dojo = GVariables::dojoPaymentService();
        detached(withoutResult(dojo.startPayment(amount)), QStringLiteral("Dojo Start Payment"));
        onCancel = [&dojo] { detached(withoutResult(dojo.cancel()), QStringLiteral("Dojo Cancel")); };
        break;
    }
    case PaymentTypeEnum::worldlineTim: {
        WorldLineTimPaymentService& worldline = GVariables::worldLineTimPaymentService();
        detached(worldline.startPayment(amount), QStringLiteral("WorldLine Tim Start Payment"));
        onCancel = [&worldline] { detached(worldline.cancel(), QStringLiteral("WorldLine Tim Cancel")); };
        break;
    }
    case PaymentTypeEnum::ingenico: {
        IngenicoPaymentService& ingenico = GVariables::ingenicoPaymentService();
        detached(ingenico.startPayment(), QStringLiteral("Ingenico Start Payment"));
        // The bridge cannot abort a sale: the cancel gives the terminal a last moment to
        // report, then stops waiting; a sale it may still complete is never taken as declined.
        onCancel = [&ingenico] { detached(ingenico.cancel(), QStringLiteral("Ingenico Cancel")); };
        break;
    }
    case PaymentTypeEnum::cash: break;
    }

    // The outcome is taken once, as the dialog closes: a report after that (a late failure,
    // a cancel answered after the card was charged) changes neither the ticket nor the result.
    const TransactionStatus outcome = co_await GVariables::serviceDialogs().showPaymentProgress(onCancel);
    if (outcome.status == TransactionStatus::Paid) {
        send.charged = true;
        send.card = outcome.ccvResponse;
        // A terminal that approved another amount than it was asked (a partial approval) has
        // not paid the order: it is written down whole for the staff, with both amounts.
        if (outcome.approvedAmount && SaleAmount::centsOfText(*outcome.approvedAmount) != send.askedCents) {
            send.approvedAmount = outcome.approvedAmount;
            // Named before the await: g++ 12 destroys temporaries of a co_await expression twice.
            const QString approved = outcome.approvedAmount->isEmpty() ? QStringLiteral("no readable amount") : *outcome.approvedAmount;
            const QString error = QStringLiteral("The card terminal approved %1 of the %2 asked").arg(approved, SaleAmount::text(*send.askedCents));
            co_await reportPaidOrderNotSent(send, error);
            throw PaidOrderNotSent(partialApprovalText(send));
        }
        co_return co_await paidTicketStep(send);
    }
    if (outcome.outcomeUnknown) {
        // The terminal may have charged the card: handled as a paid order that was not sent.
        send.charged = true;
        co_await reportPaidOrderNotSent(send, outcome.message.value_or(QStringLiteral("The card terminal did not confirm the payment")));
        throw PaidOrderNotSent(unconfirmedPaymentText(send.ticketNumber));
    }
    // Declined, cancelled, or a dialog that closed before the sale ended: not paid, so the
    // order is never reported as done.
    co_return false;
}

QCoro::Task<bool> TerminalService::postTicketRefresh(std::optional<TerminalModel> terminal) {
    co_await GVariables::authServices().reloadToken();
    if (!terminal) co_return false;
    SettingProvider& settings = GVariables::settingProvider();
    const RequestModel model = GVariables::requestConstants().mutations.postTicketRefresh(*terminal);
    Json answer;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        answer = co_await GVariables::apiService().request(model);
    });
    if (failure) {
        settings.updateTerminalConnection(false);
        co_await sendStepLog(QStringLiteral("Post Ticket Refresh Error"), model.body, std::nullopt, AppError::textOf(failure));
        co_return false;
    }
    if (present(answer, "data") && !present(answer, "errors")) {
        co_await sendStepLog(QStringLiteral("Post Ticket Refresh"), model.body, JsonRead::dump(answer), std::nullopt);
        settings.updateTerminalConnection(true);
        co_return true;
    }
    settings.updateTerminalConnection(false);
    co_return false;
}

QCoro::Task<bool> TerminalService::checkTerminalSettings(TerminalModel terminal) {
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        const std::optional<QString> terminalId = co_await _createTerminalTicket(terminal);
        if (terminalId) co_await _closeTerminalTicket(terminalId, terminal);
    });
    if (failure) throw AppError(GVariables::converter().convertErrorText(failure));
    co_return true;
}

QCoro::Task<std::optional<Json>> TerminalService::messageServerAdrressControl() {
    const auto disconnected = [this](std::exception_ptr) {
        if (setConnectedToTerminal) setConnectedToTerminal(false);
    };
    co_return co_await rethrowAfter([&]() -> QCoro::Task<std::optional<Json>> {
        const std::optional<TerminalModel> terminal = co_await StoredRecords::terminal();
        if (!terminal) co_return std::nullopt;
        const RequestModel model = GVariables::requestConstants().mutations.messageServerAdrressControl(*terminal);
        const Json answer = co_await GVariables::apiService().request(model, probeTimeOut);
        const std::optional<Json> data = JsonRead::object(answer, "data");
        if (!data) throw AppError(answer, QStringLiteral("The message server's answer holds no data"));
        auto value = data->find("messageServerAdrressControl");
        co_return value == data->end() ? Json() : *value;
    }, disconnected);
}
