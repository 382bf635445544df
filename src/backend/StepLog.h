#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LogService;

// One log event of a point-of-sale step: its stage, the request's body, the answer's JSON
// text and, for a failure, the error's text.
QCoro::Task<void> sendStepLog(QString stage, std::optional<Json> request, std::optional<QString> response,
                              std::optional<QString> error);
// The same to the given log.
QCoro::Task<void> sendStepLog(LogService& log, QString stage, std::optional<Json> request, std::optional<QString> response,
                              std::optional<QString> error);
