#include "backend/TerminalService.h"

#include "app/GVariables.h"
#include "backend/ApiService.h"
#include "backend/RequestConstants.h"
#include "backend/StoredRecords.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"

TerminalService::TerminalService()
    : setConnectedToTerminal([](bool connected) { GVariables::settingProvider().setIsConnectedToTerminal(connected); }) {}

QCoro::Task<SyncBasketStatusModel> TerminalService::syncBasket() {
    throw AppError(QStringLiteral("No point-of-sale connection is available to send the basket"));
    co_return {};
}

QCoro::Task<std::optional<Json>> TerminalService::messageServerAdrressControl() {
    std::exception_ptr failure;
    try {
        const std::optional<TerminalModel> terminal = co_await StoredRecords::terminal();
        if (!terminal) co_return std::nullopt;
        const RequestModel model = GVariables::requestConstants().mutations.messageServerAdrressControl(*terminal);
        const Json answer = co_await GVariables::apiService().request(model, probeTimeOut);
        const std::optional<Json> data = JsonRead::object(answer, "data");
        if (!data) throw AppError(answer, QStringLiteral("The message server's answer holds no data"));
        auto value = data->find("messageServerAdrressControl");
        co_return value == data->end() ? Json() : *value;
    } catch (...) {
        failure = std::current_exception();
    }
    if (setConnectedToTerminal) setConnectedToTerminal(false);
    std::rethrow_exception(failure);
}
