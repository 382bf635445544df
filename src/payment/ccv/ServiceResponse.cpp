#include "payment/ccv/ServiceResponse.h"

#include "payment/ccv/CcvRecordJson.h"

using namespace CcvRecordJson;

namespace ccv {

Identification Identification::fromJson(const Json& json) {
    Identification r;
    r.hardware = text(json, "Hardware");
    r.serialNumber = text(json, "SerialNumber");
    r.value = elementText(json);
    return r;
}

Json Identification::toJson() const {
    Json out = Json::object();
    out["Hardware"] = jsonOrNull(hardware);
    out["SerialNumber"] = jsonOrNull(serialNumber);
    out["value"] = jsonOrNull(value);
    return out;
}

ConfigurationName ConfigurationName::fromJson(const Json& json) {
    ConfigurationName r;
    r.value = elementText(json);
    return r;
}

Json ConfigurationName::toJson() const {
    Json out = Json::object();
    out["value"] = jsonOrNull(value);
    return out;
}

ReaderStatus ReaderStatus::fromJson(const Json& json) {
    ReaderStatus r;
    r.reader = text(json, "Reader");
    r.value = elementText(json);
    return r;
}

Json ReaderStatus::toJson() const {
    Json out = Json::object();
    out["Reader"] = jsonOrNull(reader);
    out["value"] = jsonOrNull(value);
    return out;
}

OverallStatus OverallStatus::fromJson(const Json& json) {
    OverallStatus r;
    r.identification = nested<Identification>(json, "Identification");
    r.configurationName = nested<ConfigurationName>(json, "ConfigurationName");
    r.configurationVersion = nested<ConfigurationName>(json, "ConfigurationVersion");
    r.terminalStatus = nested<ConfigurationName>(json, "TerminalStatus");
    r.terminalSubStatus = nested<ConfigurationName>(json, "TerminalSubStatus");
    r.readerStatus = list<ReaderStatus>(json, "ReaderStatus");
    r.localPrinterStatus = nested<ConfigurationName>(json, "LocalPrinterStatus");
    return r;
}

Json OverallStatus::toJson() const {
    Json out = Json::object();
    writeNested(out, "Identification", identification);
    writeNested(out, "ConfigurationName", configurationName);
    writeNested(out, "ConfigurationVersion", configurationVersion);
    writeNested(out, "TerminalStatus", terminalStatus);
    writeNested(out, "TerminalSubStatus", terminalSubStatus);
    writeList(out, "ReaderStatus", readerStatus);
    writeNested(out, "LocalPrinterStatus", localPrinterStatus);
    return out;
}

ServiceResponse ServiceResponse::fromJson(const Json& json) {
    ServiceResponse r;
    r.workstationID = text(json, "WorkstationID");
    r.requestID = text(json, "RequestID");
    r.requestType = text(json, "RequestType");
    r.overallResult = text(json, "OverallResult");
    r.xmlns = text(json, "xmlns");
    r.overallStatus = nested<OverallStatus>(json, "OverallStatus");
    return r;
}

Json ServiceResponse::toJson() const {
    Json out = Json::object();
    out["WorkstationID"] = jsonOrNull(workstationID);
    out["RequestID"] = jsonOrNull(requestID);
    out["RequestType"] = jsonOrNull(requestType);
    out["OverallResult"] = jsonOrNull(overallResult);
    out["xmlns"] = jsonOrNull(xmlns);
    writeNested(out, "OverallStatus", overallStatus);
    return out;
}

}  // namespace ccv
