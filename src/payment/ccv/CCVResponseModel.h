#pragma once

#include "payment/ccv/CCVCardServiceResponse.h"
#include "payment/ccv/DeviceRequest.h"
#include "payment/ccv/DeviceResponse.h"
#include "payment/ccv/ServiceResponse.h"

#include <QByteArray>

// One message of the terminal, read from its XML: it holds the one root element the message
// has; the other members stay absent.
struct CCVResponseModel {
    std::optional<CCVCardServiceResponse> cardServiceResponse;
    std::optional<ccv::ServiceResponse> serviceResponse;
    std::optional<ccv::DeviceResponse> deviceResponse;
    std::optional<ccv::DeviceRequest> deviceRequest;

    static CCVResponseModel fromJson(const Json& json);
    Json toJson() const;

    // A frame's payload (the bytes after the length prefix): decoded strictly by the encoding
    // it declares (CcvMessageText), then XML, then the records. Elements are those of the OPI
    // namespace (whatever prefix names it) or of none; another namespace is refused. Bytes
    // invalid in that encoding, an encoding the kiosk cannot read, malformed XML, a foreign
    // namespace or JSON that does not fit throw AppError.
    static QString decodePayload(const QByteArray& payload);
    static CCVResponseModel fromPayload(const QByteArray& payload);
    static CCVResponseModel fromXml(const QString& xml);
};
