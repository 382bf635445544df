#include "payment/ccv/CCVResponseModel.h"

#include "payment/ccv/CcvMessageText.h"
#include "payment/ccv/CcvRecordJson.h"
#include "platform/XmlToJson.h"

using namespace CcvRecordJson;

CCVResponseModel CCVResponseModel::fromJson(const Json& json) {
    CCVResponseModel r;
    r.cardServiceResponse = nested<CCVCardServiceResponse>(json, "CardServiceResponse");
    r.serviceResponse = nested<ccv::ServiceResponse>(json, "ServiceResponse");
    r.deviceResponse = nested<ccv::DeviceResponse>(json, "DeviceResponse");
    r.deviceRequest = nested<ccv::DeviceRequest>(json, "DeviceRequest");
    return r;
}

Json CCVResponseModel::toJson() const {
    Json out = Json::object();
    writeNested(out, "CardServiceResponse", cardServiceResponse);
    writeNested(out, "ServiceResponse", serviceResponse);
    writeNested(out, "DeviceResponse", deviceResponse);
    writeNested(out, "DeviceRequest", deviceRequest);
    return out;
}

QString CCVResponseModel::decodePayload(const QByteArray& payload) { return CcvMessageText::decode(payload); }

CCVResponseModel CCVResponseModel::fromPayload(const QByteArray& payload) { return fromXml(decodePayload(payload)); }

CCVResponseModel CCVResponseModel::fromXml(const QString& xml) { return fromJson(XmlToJson::convert(xml)); }
