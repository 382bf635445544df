#pragma once

#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Runs the task to its end; the failure's text, or empty when it succeeded.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        waitForTask(std::move(task));
    } catch (const std::exception& e) {
        return AppError::textOf(e);
    }
    return {};
}
