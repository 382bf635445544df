// The message-server operations of the terminal ticket: each sends one document, logs it and
// hands back what the next operation needs.
#include "backend/TerminalService.h"

#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "backend/ApiService.h"
#include "backend/MessageServerErrorModel.h"
#include "backend/RequestConstants.h"
#include "backend/StepLog.h"
#include "models/DeviceInfoModel.h"
#include "models/ProductModel.h"
#include "models/PaymentTypes.h"
#include "models/SaleOrder.h"
#include "util/AppError.h"

namespace {

// Null counts as absent, but an empty array or object counts as present. The test also covers
// answers that are not objects, so callers can pass any JSON value.
bool present(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// An answer that carries errors and not the result of its root field: the point of sale
// refused the operation.
std::function<bool(const Json&)> refusedUnless(const char* field) {
    // The lambda keeps only the pointer, so the field name must outlive it; the callers here pass
    // string literals. For addOrderToTerminalTicket, errors beside
    // {"data":{"addOrderToTerminalTicket":null}} are a refusal, while errors beside a filled
    // result are accepted.
    return [field](const Json& answer) {
        if (!present(answer, "errors")) return false;
        // find() is fit to use here because present() has already shown that the answer is an
        // object.
        auto data = answer.find("data");
        return data == answer.end() || !present(*data, field);
    };
}

// A payment counts only when the answer says it was taken: its result without errors.
bool paymentRefused(const Json& answer) {
    // Stricter than refusedUnless: errors refuse the payment even when a result stands beside
    // them, and an answer with neither errors nor a result is refused too.
    if (present(answer, "errors")) return true;
    auto data = answer.is_object() ? answer.find("data") : answer.end();
    return data == answer.end() || !present(*data, "payTerminalTicket");
}

// The answer's "errors", failing as an error answer so that its first message is shown.
AppError errorsOf(const Json& answer) {
    // at() throws when the key is missing, so callers test present(answer, "errors") first. Only
    // the errors are copied; any data in the answer is left out of the exception.
    const Json errors = answer.at("errors");
    return AppError(Json{{"errors", errors}}, QString::fromStdString(errors.dump()));
}

// A failed look-up whose error answer says the product does not exist.
bool isProductNotFound(const std::exception_ptr& failure) {
    // Rethrowing is how the type behind the exception_ptr is found. Anything but an AppError with
    // a readable body whose first error has this exact inner message gives false, so an unclear
    // failure is never taken for a missing product.
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& e) {
        if (!e.body()) return false;
        try {
            const MessageServerErrorModel model = MessageServerErrorModel::fromJson(*e.body());
            if (!model.errors || model.errors->empty()) return false;
            const std::optional<InnerException>& inner = model.errors->front().innerException;
            return inner && inner->message == QStringLiteral("Product not found");
        } catch (const std::exception&) {
            return false;
        }
    } catch (...) {
    }
    return false;
}

}  // namespace

QCoro::Task<Json> TerminalService::sendLogged(RequestModel model, QString stage, QString errorStage,
                                              std::function<bool(const Json&)> rejects) {
    // Copied up front so that the success log and the failure log both carry the body that was
    // sent.
    const std::optional<Json> request = model.body;
    const auto logFailure = [&](std::exception_ptr failure) {
        return sendStepLog(errorStage, request, std::nullopt, AppError::textOf(failure));
    };
    const Json answer = co_await rethrowAfter([&]() -> QCoro::Task<Json> {
        Json answer = co_await GVariables::apiService().request(model);
        // Thrown inside the wrapped call, so a refused answer takes the same way as a failed
        // request: logged under the error stage, then passed to the caller. It never reaches the
        // success log below.
        if (rejects && rejects(answer)) throw AppError(answer);
        co_return answer;
    }, logFailure);
    co_await sendStepLog(stage, request, JsonRead::dump(answer), std::nullopt);
    co_return answer;
}

QCoro::Task<std::optional<QString>> TerminalService::_registerTerminal(TerminalModel terminal) {
    const Json answer = co_await sendLogged(GVariables::requestConstants().mutations.registerTerminal(terminal),
                                            QStringLiteral("Register Terminal"), QStringLiteral("Register Terminal Error"));
    const std::optional<Json> data = JsonRead::object(answer, "data");
    // Missing data fails the registration, but data without a registerTerminal text does not fail
    // here. That leaves the caller to deal with a missing id, as ticketStep does by refusing an
    // empty one.
    if (!data) throw AppError(answer, QStringLiteral("The terminal registration answer holds no data"));
    co_return JsonRead::text(*data, "registerTerminal");
}

QCoro::Task<std::optional<QString>> TerminalService::_createTerminalTicket(TerminalModel terminal, std::optional<Json>* opened) {
    const Mutations& mutations = GVariables::requestConstants().mutations;
    // Declared outside the request so that sentDocument, which captures it by reference, sees its
    // value at the time of logging. If registration fails it is still empty, and the logged
    // document shows a null id.
    std::optional<QString> terminalId;
    // The create document as it went, or would have gone (an id that never came is null).
    const auto sentDocument = [&] { return mutations.createTerminalTicket(terminalId, terminal).body; };
    const auto logFailure = [&](std::exception_ptr failure) {
        return sendStepLog(QStringLiteral("Create Terminal Ticket Error"), sentDocument(), std::nullopt, AppError::textOf(failure));
    };
    const Json answer = co_await rethrowAfter([&]() -> QCoro::Task<Json> {
        // Registration runs inside the logged block, so its failure is written twice: under its
        // own error stage and under the one for creating the ticket.
        terminalId = co_await _registerTerminal(terminal);
        co_return co_await GVariables::apiService().request(mutations.createTerminalTicket(terminalId, terminal));
    }, logFailure);
    co_await sendStepLog(QStringLiteral("Create Terminal Ticket"), sentDocument(), JsonRead::dump(answer), std::nullopt);
    if (opened) {
        // Cleared first, so the caller never keeps a ticket from an earlier call when this answer
        // names none.
        opened->reset();
        // Read only to tell tickets apart: an answer that does not name one fails nothing.
        try {
            const std::optional<Json> data = answer.is_object() ? JsonRead::object(answer, "data") : std::nullopt;
            if (data) *opened = JsonRead::object(*data, "createTerminalTicket");
        } catch (const std::exception&) {
        }
    }
    co_return terminalId;
}

QCoro::Task<void> TerminalService::_updateTerminalTicket(std::optional<DeviceInfoModel> device, std::optional<QString> terminalId,
                                                         const SaleOrder& order, TerminalModel terminal) {
    // The tags come from the order of this send, not from the current basket. ticketStep calls
    // this before it adds any line, so a failure here leaves the ticket without lines of this
    // sale.
    const TicketTags tags = TicketTags::of(device, order.paymentType, order.deliveryType);
    co_await sendLogged(GVariables::requestConstants().mutations.updateTerminalTicket(terminalId, tags, terminal),
                        QStringLiteral("Update Terminal Ticket"), QStringLiteral("Update Terminal Ticket Error"));
}

QCoro::Task<AddOrderToTerminalResponseModel> TerminalService::_addOrderToTerminalTicket(ProductModel line,
                                                                                        std::optional<QString> terminalId,
                                                                                        TerminalModel terminal) {
    // An answer with errors instead of the order means the line is not on the ticket: that
    // fails, so no order is ever lost quietly.
    const Json answer =
        co_await sendLogged(GVariables::requestConstants().mutations.addOrderToTerminalTicket(line, terminalId, terminal),
                            QStringLiteral("Add Order To Terminal Ticket Sync Basket"),
                            QStringLiteral("Add Order To Terminal Ticket Sync Basket Error"), refusedUnless("addOrderToTerminalTicket"));
    // ticketStep takes the uid of the last order for the update that follows and compares the
    // number of orders with the lines sent. After the line at index 1, three orders are more than
    // two, so the ticket holds lines of another sale.
    co_return AddOrderToTerminalResponseModel::fromJson(answer);
}

QCoro::Task<Json> TerminalService::_updateOrderOfTerminalTicket(std::optional<QString> orderUid, ProductModel line,
                                                                std::optional<QString> terminalId, TerminalModel terminal) {
    const QString errorStage = QStringLiteral("Update Order Of Terminal Ticket Sync Basket Error");
    // Building this document is awaited and can fail by itself, so it is wrapped to log under the
    // same error stage as the sending.
    RequestModel model =
        co_await loggedOnFailure(errorStage, GVariables::requestConstants().mutations.updateOrderOfTerminalTicket(orderUid, line, terminalId, terminal));
    // Refused: the kitchen would get the order without its portion and order tags.
    co_return co_await sendLogged(std::move(model), QStringLiteral("Update Order Of Terminal Ticket Sync Basket"), errorStage,
                                  refusedUnless("updateOrderOfTerminalTicket"));
}

QCoro::Task<void> TerminalService::_payTerminalTicket(std::optional<QString> terminalId, TerminalModel terminal,
                                                      std::optional<PaymentTypes> paymentType, std::optional<CardData> card,
                                                      std::optional<qint64> saleCents) {
    // ticketStep gets here only for an order paid by card, once all lines are written. It notes
    // the payment as taken in the journal only if this method returns, so a refusal has to leave
    // as an exception.
    const TicketPayment payment = TicketPayment::of(paymentType, card, saleCents);
    // Refused, the ticket is not paid: closing it would hand the kitchen an unpaid order as paid.
    co_await sendLogged(GVariables::requestConstants().mutations.payTerminalTicket(terminalId, payment, terminal),
                        QStringLiteral("Pay Terminal Ticket"), QStringLiteral("Pay Terminal Ticke Error"), paymentRefused);
}

QCoro::Task<bool> TerminalService::_closeTerminalTicket(std::optional<QString> terminalId, TerminalModel terminal) {
    const Json answer = co_await sendLogged(GVariables::requestConstants().mutations.closeTerminalTicket(terminalId, terminal),
                                            QStringLiteral("Close Terminal Ticket"), QStringLiteral("Close Terminal Ticket Error"));
    // Errors in the answer give false and do not throw, while a failed request does throw.
    // ticketStep answers a false with the error receipt and, for a charged order, the report to
    // the staff.
    co_return !present(answer, "errors");
}

QCoro::Task<bool> TerminalService::checkAndCreateProduct(std::optional<QString> productName, TerminalModel terminal) {
    bool result = false;
    co_await loggedOnFailure(QStringLiteral("Check And Create Product"), [&]() -> QCoro::Task<void> {
        // The check gives false only for an unknown product, and creating it then gives true or
        // throws. The outcome is therefore true or an exception, and ticketStep relies on the
        // exception alone to stop before the line is sent.
        result = co_await _checkProductAvailable(productName, terminal);
        if (!result) result = co_await _createProductAndClearCache(productName, terminal);
    });
    co_return result;
}

QCoro::Task<bool> TerminalService::_checkProductAvailable(std::optional<QString> productName, TerminalModel terminal) {
    const QString stage = QStringLiteral("Check Product Available");
    const RequestModel model = GVariables::requestConstants().queries.checkProductAvailable(productName, terminal);
    Json answer;
    const std::exception_ptr failure = co_await caughtFailure([&]() -> QCoro::Task<void> {
        answer = co_await GVariables::apiService().request(model);
    });
    if (failure) {
        // An unknown product is an expected result, so it returns before the failure log and lets
        // checkAndCreateProduct create it.
        if (isProductNotFound(failure)) co_return false;
        co_await sendStepLog(stage, model.body, std::nullopt, AppError::textOf(failure));
        // Rethrows the stored exception itself, so its type and body reach the caller unchanged.
        std::rethrow_exception(failure);
    }
    // Not logged at this point: the exception passes through loggedOnFailure in
    // checkAndCreateProduct, which has its own stage.
    if (present(answer, "errors")) throw errorsOf(answer);
    co_await sendStepLog(stage, model.body, JsonRead::dump(answer), std::nullopt);
    co_return true;
}

QCoro::Task<bool> TerminalService::_createProductAndClearCache(std::optional<QString> productName, TerminalModel terminal) {
    const Mutations& mutations = GVariables::requestConstants().mutations;
    // Both documents are built before either is sent, so a failure to build the second one cannot
    // leave a product created without its cache cleared.
    const RequestModel create = mutations.createProduct(productName, terminal);
    const RequestModel reset = mutations.clearCache(terminal);
    const QString stage = QStringLiteral("Create Product And Clear Cache");
    const Json created = co_await loggedOnFailure(stage, GVariables::apiService().request(create));
    // Thrown before the cache request, so the cache is cleared only after a creation that reported
    // no errors.
    if (present(created, "errors")) throw errorsOf(created);
    co_await sendStepLog(QStringLiteral("Create Product"), create.body, JsonRead::dump(created), std::nullopt);
    // The point of sale reloads its product cache, so the next order finds the product.
    const Json cleared = co_await loggedOnFailure(stage, GVariables::apiService().request(reset));
    // Fails the whole call although the product has been created by now, so ticketStep does not go
    // on to send the line.
    if (present(cleared, "errors")) throw errorsOf(cleared);
    co_await sendStepLog(QStringLiteral("Clear Cache"), reset.body, JsonRead::dump(cleared), std::nullopt);
    co_return true;
}
