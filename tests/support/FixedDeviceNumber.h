#pragma once

#include "platform/DeviceInfoFunc.h"
#include "util/AppError.h"

#include <optional>

// A device number the test chooses; a failure when none is set.
class FixedDeviceNumber : public DeviceInfoFunc {
public:
    QCoro::Task<QString> getDeviceNumber() override {
        if (!number) throw AppError(QStringLiteral("No machine id"));
        // A copy: the promise would move from the member itself.
        QString copy = *number;
        co_return copy;
    }
    std::optional<QString> number = QStringLiteral("kiosk-0042");
};
