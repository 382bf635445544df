#include "payment/ccv/DeviceRequest.h"

#include "payment/ccv/CcvRecordJson.h"

using namespace CcvRecordJson;

namespace ccv {

TextLine TextLine::fromJson(const Json& json) {
    TextLine r;
    r.height = text(json, "Height");
    r.width = text(json, "Width");
    r.value = elementText(json);
    return r;
}

Json TextLine::toJson() const {
    Json out = Json::object();
    out["Height"] = jsonOrNull(height);
    out["Width"] = jsonOrNull(width);
    out["$t"] = jsonOrNull(value);
    return out;
}

Output Output::fromJson(const Json& json) {
    Output r;
    r.receiptCopies = text(json, "ReceiptCopies");
    r.outDeviceTarget = text(json, "OutDeviceTarget");
    r.textLine = list<TextLine>(json, "TextLine");
    return r;
}

Json Output::toJson() const {
    Json out = Json::object();
    out["ReceiptCopies"] = jsonOrNull(receiptCopies);
    out["OutDeviceTarget"] = jsonOrNull(outDeviceTarget);
    writeList(out, "TextLine", textLine);
    return out;
}

DeviceRequest DeviceRequest::fromJson(const Json& json) {
    DeviceRequest r;
    r.workstationID = text(json, "WorkstationID");
    r.requestID = text(json, "RequestID");
    r.requestType = text(json, "RequestType");
    r.output = list<Output>(json, "Output");
    return r;
}

Json DeviceRequest::toJson() const {
    Json out = Json::object();
    out["WorkstationID"] = jsonOrNull(workstationID);
    out["RequestID"] = jsonOrNull(requestID);
    out["RequestType"] = jsonOrNull(requestType);
    writeList(out, "Output", output);
    return out;
}

}  // namespace ccv
