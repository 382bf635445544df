#pragma once

// The kiosk's device number.
class DeviceInfoFunc {
public:
    virtual ~DeviceInfoFunc() = default;
};
