/*
 * Reads and writes the outcome of device requests, from the whole response down to a single input
 * value. Each record has one field table that serves both directions, so what is read under a key
 * is written under the same key.
 */
#include "payment/ccv/DeviceResponse.h"

#include "payment/ccv/CcvRecordJson.h"

using JsonFields::field;

namespace ccv {

namespace {
// The number is held as a qint64, unlike the outcome fields below, which stay text.
constexpr auto inputValueFields = std::tuple{field("InNumber", &InputValue::inNumber)};
// InputValue is a single record and not a list, and its key is left out when there is none.
constexpr auto inputFields = std::tuple{field("InputValue", &Input::inputValue).leftOutWhenEmpty()};
// Both values are kept as the text received; nothing here checks them against a known set.
constexpr auto outputResultFields =
    std::tuple{field("OutDeviceTarget", &OutputResult::outDeviceTarget), field("OutResult", &OutputResult::outResult)};
// The answer always names its outputs: none is written as null.
constexpr auto deviceResponseFields = std::tuple{field("Output", &DeviceResponse::output, CcvRecordJson::Repeated{}),
                                                 field("Input", &DeviceResponse::input).leftOutWhenEmpty()};
}  // namespace

InputValue InputValue::fromJson(const Json& json) { return JsonFields::read<InputValue>(json, inputValueFields); }
Json InputValue::toJson() const { return JsonFields::write(*this, inputValueFields); }

Input Input::fromJson(const Json& json) { return JsonFields::read<Input>(json, inputFields); }
Json Input::toJson() const { return JsonFields::write(*this, inputFields); }

OutputResult OutputResult::fromJson(const Json& json) { return JsonFields::read<OutputResult>(json, outputResultFields); }
Json OutputResult::toJson() const { return JsonFields::write(*this, outputResultFields); }

DeviceResponse DeviceResponse::fromJson(const Json& json) { return JsonFields::read<DeviceResponse>(json, deviceResponseFields); }
Json DeviceResponse::toJson() const { return JsonFields::write(*this, deviceResponseFields); }

}  // namespace ccv
