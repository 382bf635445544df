/*
 * Looks up the current work period in three steps: the saved form gives the address and port, the
 * device gives its number, and the point of sale is then asked with all three. The steps run
 * inside rethrowAfter, with a handler that logs a failure unless the step that failed has switched
 * logging off.
 */
#include "backend/EndOfDayService.h"

#include "platform/DeviceInfoFunc.h"
#include "core/GVariables.h"
#include "core/LoggedOnFailure.h"
#include "core/SPService.h"
#include "backend/ApiService.h"
#include "backend/RequestConstants.h"
#include "backend/StepLog.h"
#include "state/LanguageProvider.h"
#include "util/AppError.h"

#include <limits>

namespace {

// The form keeps the port as text; a whole number written as a number is taken as well.
int portOf(const Json& form) {
    auto it = form.find("messagePort");
    if (it != form.end() && it->is_number_integer()) {
        // The range is checked before the cast, which would cut a larger number down to a wrong
        // port: 4294967376 would become 80.
        const std::optional<qint64> port = JsonRead::int64Of(*it);
        if (!port || *port < std::numeric_limits<int>::min() || *port > std::numeric_limits<int>::max())
            throw AppError(QStringLiteral("\"messagePort\" is %1, beyond any port").arg(QString::fromStdString(it->dump())));
        return int(*port);
    }
    const std::optional<QString> text = JsonRead::text(form, "messagePort");
    bool ok = false;
    // Spaces around the digits are accepted, so " 8080 " gives 8080. A missing text leaves ok
    // false and fails below, with "null" in the message.
    const int port = text ? text->trimmed().toInt(&ok) : 0;
    if (!ok) throw AppError(QStringLiteral("FormatException: Invalid radix-10 number (at character 1) %1").arg(text.value_or(QStringLiteral("null"))));
    return port;
}

}  // namespace

// The form is read when the lookup runs, not here, so later changes to the settings are seen.
EndOfDayService::EndOfDayService() : settingsForm([] { return GVariables::spService().getSettingJson(); }) {}

QCoro::Task<std::optional<WorkPeriodsModel>> EndOfDayService::getEndOfDayInfo() {
    const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
    // Shared by reference between the lookup and the failure handler; both end before this
    // coroutine's frame does.
    bool logged = true;
    const auto logFailure = [&logged](std::exception_ptr failure) -> QCoro::Task<void> {
        if (logged) co_await sendStepLog(QStringLiteral("Get End Of Day Info"), std::nullopt, std::nullopt, AppError::textOf(failure));
    };
    co_return co_await rethrowAfter([&]() -> QCoro::Task<std::optional<WorkPeriodsModel>> {
        std::optional<WorkPeriodsModel> period;
        // Read before the wait but judged after it: when both the form and the device number are
        // missing, the device number is the failure reported.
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
        // No list or an empty one is a normal answer and gives none; a first entry that is not an
        // object fails.
        if (periods && !periods->empty()) period = WorkPeriodsModel::fromJson(JsonRead::requireObject(periods->at(0), "The work period"));
        co_return period;
    }, logFailure);
}
