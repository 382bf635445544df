#pragma once

#include "util/JsonRead.h"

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

struct DeviceResponse {
    std::optional<QString> output;
    std::optional<Input> input;
    static DeviceResponse fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace ccv
