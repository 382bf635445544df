// The start of a CCV device request that cannot be read whole, read for the RequestID its
// Failure answer echoes: the payload's bytes as they come.
#include "FuzzSupport.h"
#include "payment/ccv/CCVResponseModel.h"
#include "payment/ccv/CcvMessageHeader.h"
#include "payment/ccv/CcvMessageText.h"
#include "util/AppError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray payload = FuzzSupport::bytes(data, size);
    const std::optional<CcvMessageHeader> header = CcvMessageHeader::of(payload);
    std::optional<QString> text;
    try {
        text = CcvMessageText::decode(payload);
    } catch (const AppError&) {
    }
    // A payload that decodes whole starts as it reads whole.
    if (text && CcvMessageText::decodeStart(payload) != *text) FuzzSupport::broken("the start of a readable message is its text");
    if (!text) return 0;
    try {
        const CCVResponseModel model = CCVResponseModel::fromXml(*text);
        // A message read whole names the request its start names.
        if (model.deviceRequest && model.deviceRequest->requestID) {
            if (!header) FuzzSupport::broken("a readable request's start is read");
            if (header->requestID != model.deviceRequest->requestID) FuzzSupport::broken("its start names the same RequestID");
            if (header->requestType != model.deviceRequest->requestType) FuzzSupport::broken("its start names the same RequestType");
        }
    } catch (const AppError&) {
    }
    return 0;
}
