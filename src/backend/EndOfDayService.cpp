#include "backend/EndOfDayService.h"

#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "backend/ApiService.h"
#include "backend/RequestConstants.h"
#include "backend/StepLog.h"
#include "state/LanguageProvider.h"
#include "util/AppError.h"

namespace {

// The form keeps the port as text; a whole number written as a number is taken as well.
int portOf(const Json& form) {
    auto it = form.find("messagePort");
    if (it != form.end() && it->is_number_integer()) return it->get<int>();
    const std::optional<QString> text = JsonRead::text(form, "messagePort");
    bool ok = false;
    const int port = text ? text->trimmed().toInt(&ok) : 0;
    if (!ok) throw AppError(QStringLiteral("FormatException: Invalid radix-10 number (at character 1) %1").arg(text.value_or(QStringLiteral("null"))));
    return port;
}

}  // namespace

EndOfDayService::EndOfDayService() : settingsForm([] { return GVariables::spService().getSettingJson(); }) {}

QCoro::Task<std::optional<WorkPeriodsModel>> EndOfDayService::getEndOfDayInfo() {
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    std::exception_ptr failure;
    bool logged = true;
    std::optional<WorkPeriodsModel> period;
    try {
        const std::optional<Json> form = settingsForm ? settingsForm() : std::nullopt;
        const QString deviceNumber = co_await GVariables::deviceInfo().getDeviceNumber();
        if (deviceNumber.isEmpty()) throw AppError(texts.deviceIdNotFound);
        // Not a fault of the point of sale: reported without a log event.
        if (!form) {
            logged = false;
            throw AppError(texts.settingsNotFound);
        }
        const std::optional<QString> address = JsonRead::text(*form, "messageServerAddress");
        if (!address) throw AppError(QStringLiteral("The saved settings hold no message server address"));
        const RequestModel model = GVariables::requestConstants().getEndOfDayInfo(deviceNumber, portOf(*form), *address);
        const Json result = co_await GVariables::apiService().request(model);
        const std::optional<Json> periods = JsonRead::array(result, "WorkPeriods");
        if (periods && !periods->empty()) period = WorkPeriodsModel::fromJson(JsonRead::requireObject(periods->at(0), "The work period"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (logged) co_await sendStepLog(QStringLiteral("Get End Of Day Info"), std::nullopt, std::nullopt, AppError::textOf(failure));
        std::rethrow_exception(failure);
    }
    co_return period;
}
