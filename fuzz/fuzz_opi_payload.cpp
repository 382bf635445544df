// A message from the CCV terminal: UTF-8 XML converted to JSON and read into the records.
#include "FuzzSupport.h"
#include "payment/ccv/CCVResponseModel.h"
#include "util/AppError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const CCVResponseModel model = CCVResponseModel::fromPayload(FuzzSupport::bytes(data, size));
        // A record reads its own JSON form back.
        const Json written = model.toJson();
        if (CCVResponseModel::fromJson(written).toJson() != written) FuzzSupport::broken("the message reads back as written");
    } catch (const AppError&) {
    }
    return 0;
}
