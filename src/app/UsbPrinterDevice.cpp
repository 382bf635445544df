#include "app/UsbPrinterDevice.h"

#include "util/AppError.h"

UsbPrinterDevice UsbPrinterDevice::fromJson(const Json& json) {
    JsonRead::requireObject(json, "usbPrinterDevice");
    std::optional<QString> name = JsonRead::text(json, "name");
    if (!name) throw AppError(QStringLiteral("The printer record has no \"name\""));
    return {*name, JsonRead::text(json, "vendorId"), JsonRead::text(json, "productId"), JsonRead::text(json, "address")};
}

Json UsbPrinterDevice::toJson() const {
    return Json{{"name", jsonOrNull(name)},
                {"vendorId", jsonOrNull(vendorId)},
                {"productId", jsonOrNull(productId)},
                {"address", jsonOrNull(address)}};
}
