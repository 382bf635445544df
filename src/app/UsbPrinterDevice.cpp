/*
 * Turns the printer record into its JSON object and back, using the same four keys both ways.
 */
#include "app/UsbPrinterDevice.h"

#include "util/AppError.h"

// Each key is written whatever its field holds, so the object keeps one shape.
Json UsbPrinterDevice::toJson() const {
    Json json = Json::object();
    json["name"] = jsonOrNull(name);
    json["vendorId"] = jsonOrNull(vendorId);
    json["productId"] = jsonOrNull(productId);
    json["address"] = jsonOrNull(address);
    return json;
}

UsbPrinterDevice UsbPrinterDevice::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The USB printer record");
    UsbPrinterDevice device;
    const std::optional<QString> name = JsonRead::text(json, "name");
    // Checked before the optional keys, so a nameless record yields no half-filled device.
    if (!name) throw AppError(QStringLiteral("The USB printer record has no \"name\""));
    device.name = *name;
    device.vendorId = JsonRead::text(json, "vendorId");
    device.productId = JsonRead::text(json, "productId");
    device.address = JsonRead::text(json, "address");
    return device;
}
