/*
 * Builds failure texts and sends log events for the card program clients, either awaited or
 * detached.
 */
#include "payment/TerminalOutcome.h"

#include "core/GVariables.h"
#include "core/LogService.h"
#include "state/LanguageProvider.h"
#include "core/Detached.h"

namespace TerminalOutcome {

QString failureText(const QString& reason) {
    return GVariables::languageProvider().currentLanguage().error + QStringLiteral(": ") + reason;
}

// The texts are taken by value, so logErrorLater can detach this task although its own parameters
// are references.
QCoro::Task<void> logError(QString stage, QString error) {
    LogModel event;
    event.stage = std::move(stage);
    event.error = std::move(error);
    co_await GVariables::logService().sendLog(std::move(event));
}

void logErrorLater(const QString& stage, const QString& error) { detached(logError(stage, error), stage); }

void logPaidAnswer(const QString& stage, const QString& answer) {
    LogModel event;
    event.stage = stage;
    event.description = answer;
    // Of the events built here, only a paid answer carries this mark.
    event.charge = true;
    detached(GVariables::logService().sendLog(std::move(event)), stage);
}

}  // namespace TerminalOutcome
