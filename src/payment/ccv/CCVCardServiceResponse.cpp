#include "payment/ccv/CCVCardServiceResponse.h"

#include "payment/ccv/CcvRecordJson.h"

using namespace CcvRecordJson;

namespace ccv {

Terminal Terminal::fromJson(const Json& json) {
    Terminal r;
    r.terminalID = text(json, "TerminalID");
    r.sTAN = text(json, "STAN");
    return r;
}

Json Terminal::toJson() const {
    Json out = Json::object();
    out["TerminalID"] = jsonOrNull(terminalID);
    out["STAN"] = jsonOrNull(sTAN);
    return out;
}

TotalAmount TotalAmount::fromJson(const Json& json) {
    TotalAmount r;
    r.currency = text(json, "Currency");
    r.value = elementText(json);
    return r;
}

Json TotalAmount::toJson() const {
    Json out = Json::object();
    out["Currency"] = jsonOrNull(currency);
    out["value"] = jsonOrNull(value);
    return out;
}

Authorisation Authorisation::fromJson(const Json& json) {
    Authorisation r;
    r.timeStamp = text(json, "TimeStamp");
    r.approvalCode = text(json, "ApprovalCode");
    r.maskedCardNumber = text(json, "MaskedCardNumber");
    r.acquirerBatch = text(json, "AcquirerBatch");
    r.cardCircuit = text(json, "CardCircuit");
    r.receiptCopies = text(json, "ReceiptCopies");
    return r;
}

Json Authorisation::toJson() const {
    Json out = Json::object();
    out["TimeStamp"] = jsonOrNull(timeStamp);
    out["ApprovalCode"] = jsonOrNull(approvalCode);
    out["MaskedCardNumber"] = jsonOrNull(maskedCardNumber);
    out["AcquirerBatch"] = jsonOrNull(acquirerBatch);
    out["CardCircuit"] = jsonOrNull(cardCircuit);
    out["ReceiptCopies"] = jsonOrNull(receiptCopies);
    return out;
}

Tender Tender::fromJson(const Json& json) {
    Tender r;
    r.languageCode = text(json, "LanguageCode");
    r.totalAmount = nested<TotalAmount>(json, "TotalAmount");
    r.authorisation = nested<Authorisation>(json, "Authorisation");
    return r;
}

Json Tender::toJson() const {
    Json out = Json::object();
    out["LanguageCode"] = jsonOrNull(languageCode);
    writeNested(out, "TotalAmount", totalAmount);
    writeNested(out, "Authorisation", authorisation);
    return out;
}

OriginalHeader OriginalHeader::fromJson(const Json& json) {
    OriginalHeader r;
    r.workstationID = text(json, "WorkstationID");
    r.requestID = text(json, "RequestID");
    r.requestType = text(json, "RequestType");
    r.overallResult = text(json, "OverallResult");
    return r;
}

Json OriginalHeader::toJson() const {
    Json out = Json::object();
    out["WorkstationID"] = jsonOrNull(workstationID);
    out["RequestID"] = jsonOrNull(requestID);
    out["RequestType"] = jsonOrNull(requestType);
    out["OverallResult"] = jsonOrNull(overallResult);
    return out;
}

}  // namespace ccv

CCVCardServiceResponse CCVCardServiceResponse::fromJson(const Json& json) {
    CCVCardServiceResponse r;
    r.workstationID = text(json, "WorkstationID");
    r.requestID = text(json, "RequestID");
    r.requestType = text(json, "RequestType");
    r.overallResult = text(json, "OverallResult");
    r.xmlns = text(json, "xmlns");
    r.terminal = nested<ccv::Terminal>(json, "Terminal");
    r.tender = nested<ccv::Tender>(json, "Tender");
    r.originalHeader = nested<ccv::OriginalHeader>(json, "OriginalHeader");
    return r;
}

Json CCVCardServiceResponse::toJson() const {
    Json out = Json::object();
    out["WorkstationID"] = jsonOrNull(workstationID);
    out["RequestID"] = jsonOrNull(requestID);
    out["RequestType"] = jsonOrNull(requestType);
    out["OverallResult"] = jsonOrNull(overallResult);
    out["xmlns"] = jsonOrNull(xmlns);
    writeNested(out, "Terminal", terminal);
    writeNested(out, "Tender", tender);
    writeNested(out, "OriginalHeader", originalHeader);
    return out;
}
