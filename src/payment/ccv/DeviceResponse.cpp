#include "payment/ccv/DeviceResponse.h"

#include "payment/ccv/CcvRecordJson.h"

using namespace CcvRecordJson;

namespace ccv {

InputValue InputValue::fromJson(const Json& json) {
    InputValue r;
    r.inNumber = JsonRead::integer(json, "InNumber");
    return r;
}

Json InputValue::toJson() const {
    Json out = Json::object();
    out["InNumber"] = inNumber ? Json(*inNumber) : Json(nullptr);
    return out;
}

Input Input::fromJson(const Json& json) {
    Input r;
    r.inputValue = nested<InputValue>(json, "InputValue");
    return r;
}

Json Input::toJson() const {
    Json out = Json::object();
    writeNested(out, "InputValue", inputValue);
    return out;
}

OutputResult OutputResult::fromJson(const Json& json) {
    OutputResult r;
    r.outDeviceTarget = text(json, "OutDeviceTarget");
    r.outResult = text(json, "OutResult");
    return r;
}

Json OutputResult::toJson() const {
    Json out = Json::object();
    out["OutDeviceTarget"] = jsonOrNull(outDeviceTarget);
    out["OutResult"] = jsonOrNull(outResult);
    return out;
}

DeviceResponse DeviceResponse::fromJson(const Json& json) {
    DeviceResponse r;
    r.output = list<OutputResult>(json, "Output");
    r.input = nested<Input>(json, "Input");
    return r;
}

Json DeviceResponse::toJson() const {
    Json out = Json::object();
    if (output)
        writeList(out, "Output", output);
    else
        out["Output"] = nullptr;
    writeNested(out, "Input", input);
    return out;
}

}  // namespace ccv
