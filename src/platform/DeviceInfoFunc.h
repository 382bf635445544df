#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// The kiosk's device number: the operating system's machine id. It names the kiosk in every
// log event and at enrolment, so it is never an empty text where the platform has an id.
class DeviceInfoFunc {
public:
    virtual ~DeviceInfoFunc() = default;
    // Throws AppError when the id cannot be read.
    virtual QCoro::Task<QString> getDeviceNumber();
};
