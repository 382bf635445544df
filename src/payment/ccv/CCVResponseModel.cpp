/*
 * Turns a terminal message into records in three steps that can also be called singly: bytes to
 * text, XML text to JSON, JSON to the typed members. The four root elements share one field table,
 * used for reading and writing.
 */
#include "payment/ccv/CCVResponseModel.h"

#include "payment/ccv/CcvDocuments.h"
#include "payment/ccv/CcvMessageText.h"
#include "payment/ccv/CcvRecordJson.h"
#include "platform/XmlToJson.h"

using JsonFields::field;

namespace {
constexpr auto responseModelFields =
    std::tuple{field("CardServiceResponse", &CCVResponseModel::cardServiceResponse).leftOutWhenEmpty(),
               field("ServiceResponse", &CCVResponseModel::serviceResponse).leftOutWhenEmpty(),
               field("DeviceResponse", &CCVResponseModel::deviceResponse).leftOutWhenEmpty(),
               field("DeviceRequest", &CCVResponseModel::deviceRequest).leftOutWhenEmpty()};
}  // namespace

CCVResponseModel CCVResponseModel::fromJson(const Json& json) { return JsonFields::read<CCVResponseModel>(json, responseModelFields); }

Json CCVResponseModel::toJson() const { return JsonFields::write(*this, responseModelFields); }

QString CCVResponseModel::decodePayload(const QByteArray& payload) { return CcvMessageText::decode(payload); }

CCVResponseModel CCVResponseModel::fromPayload(const QByteArray& payload) { return fromXml(decodePayload(payload)); }

// The namespace is handed to the converter, so elements are matched by namespace before the field
// table looks them up by plain name. The static string is built once, at the first call.
CCVResponseModel CCVResponseModel::fromXml(const QString& xml) {
    static const QString opi = QString::fromLatin1(CcvDocuments::ixRetailNamespace);
    return fromJson(XmlToJson::convertInNamespace(xml, opi));
}
