#pragma once

#include "util/JsonRead.h"

#include <QList>
#include <QString>
#include <optional>

// A device response as the kiosk reads one (the terminal never sends one in practice).
namespace ccv {

struct InputValue {
    std::optional<qint64> inNumber;
    static InputValue fromJson(const Json& json);
    Json toJson() const;
};

struct Input {
    std::optional<InputValue> inputValue;
    static Input fromJson(const Json& json);
    Json toJson() const;
};

// One device's outcome: an empty element with only attributes.
struct OutputResult {
    std::optional<QString> outDeviceTarget;
    std::optional<QString> outResult;
    static OutputResult fromJson(const Json& json);
    Json toJson() const;
};

struct DeviceResponse {
    std::optional<QList<OutputResult>> output;  // one per device: always a list
    std::optional<Input> input;
    static DeviceResponse fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace ccv
