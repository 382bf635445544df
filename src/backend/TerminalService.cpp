/*
 * Runs a sale through Sale and turns its outcome into a journal end or an exception, and handles
 * the other exchanges with the message server: ticket refresh, settings check and reachability
 * probe. Requests are built by the shared request constants and sent through the shared
 * ApiService. The refresh turns a failed request into false, while the check and the probe pass
 * failures on to the caller. The refresh and the probe also keep the connection state in the
 * settings up to date.
 */
#include "backend/TerminalService.h"

#include "backend/ApiService.h"
#include "backend/AuthServices.h"
#include "backend/PaidOrderNotSent.h"
#include "backend/RequestConstants.h"
#include "backend/Sale.h"
#include "backend/StepLog.h"
#include "backend/StoredRecords.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/SaleJournal.h"
#include "state/Converter.h"
#include "state/CurrentOrder.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"

namespace {

// A key holding JSON null counts as absent, and so does any key of a value that is not an object.
bool present(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

SaleJournal::End journalEndOf(const SaleResult& result) {
    switch (result.kind) {
    case SaleResult::Kind::TicketClosed: return SaleJournal::End::TicketClosed;
    case SaleResult::Kind::PaidOrderNotSent: return SaleJournal::End::PaidOrderRecorded;
    case SaleResult::Kind::NothingCharged: break;
    }
    // Reached for NothingCharged: with no charge and no closed ticket, the journal entry ends as
    // unpaid.
    return SaleJournal::End::EndedUnpaid;
}

}  // namespace

TerminalService::TerminalService()
    : setConnectedToTerminal([](bool connected) { GVariables::settingProvider().setIsConnectedToTerminal(connected); }) {}

QCoro::Task<SaleResult> TerminalService::sell(SaleOrder order) {
    // The send lives in this coroutine for the whole run, and its journalId is read again once the
    // run is over. An empty id means there is no journal entry to end.
    TicketSend send;
    send.order = std::move(order);
    Sale sale(send);
    const SaleResult result = co_await sale.run();
    // The sale is settled: the journal keeps it only while its lines may stand on an open ticket.
    if (!send.journalId.isEmpty()) GVariables::saleJournal().ended(send.journalId, journalEndOf(result));
    co_return result;
}

QCoro::Task<SyncBasketStatusModel> TerminalService::syncBasket() {
    const SaleResult result = co_await sell(currentOrder());
    // Tested before failed(), so a sale that may have charged a card reaches the caller as its own
    // exception type and not as a plain AppError.
    if (result.kind == SaleResult::Kind::PaidOrderNotSent) throw PaidOrderNotSent(result.message);
    if (result.failed()) throw AppError(result.message);
    SyncBasketStatusModel status;
    // An unpaid sale that did not fail gives result false and leaves the ticket number unset.
    status.result = result.kind == SaleResult::Kind::TicketClosed;
    if (*status.result) status.ticketNumber = result.ticketNumber;
    co_return status;
}

// Runs only the hand-off on the caller's send, which must outlive the await. Unlike sell(), it
// does not end the journal entry itself.
QCoro::Task<std::optional<bool>> TerminalService::_syncBasketWithPayment(TicketSend& send) {
    Sale sale(send);
    co_return co_await sale.handOff();
}

QCoro::Task<bool> TerminalService::postTicketRefresh(std::optional<TerminalModel> terminal) {
    // Stands outside caughtFailure, so a failed reload reaches the caller. It also comes before
    // the terminal check, so the token is reloaded even when no terminal is given.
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
    // Data alone is not enough: {"data":{},"errors":[]} still gives false, because an empty errors
    // array is not null. Only data without errors marks the terminal as connected.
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
    // The first failure of either step is replaced by an AppError whose text the converter
    // prepared for display.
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
        // A missing field gives a JSON null inside the optional, which keeps it apart from the
        // empty optional that means no terminal is stored.
        co_return value == data->end() ? Json() : *value;
    }, disconnected);
}
