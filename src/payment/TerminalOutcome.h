#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// How the clients of the local card programs (bridge, gateway) report: failures logged under
// the client's own stage.
namespace TerminalOutcome {

// A sale that could not be started ends as failed, so the progress dialog shows it and
// closes instead of waiting for an answer that never comes: "Error!: <reason>".
QString failureText(const QString& reason);
QCoro::Task<void> logError(QString stage, QString error);
// For signal handlers, which cannot wait for the log.
void logErrorLater(const QString& stage, const QString& error);
// The program's answer that says the card was charged, put on record as it arrives, before
// anything else can fail; the caller does not wait for the log.
void logPaidAnswer(const QString& stage, const QString& answer);

}  // namespace TerminalOutcome
