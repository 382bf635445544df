#include "app/UsbPrinterDevice.h"

#include "util/AppError.h"

UsbPrinterDevice UsbPrinterDevice::fromJson(const Json& json) {
    JsonRead::requireObject(json, "usbPrinterDevice");
    UsbPrinterDevice device;
    const std::optional<QString> name = JsonRead::text(json, "name");
    if (!name) throw AppError(QStringLiteral("The USB printer record has no name"));
    device.name = *name;
    device.vendorId = JsonRead::text(json, "vendorId").value_or(QString());
    device.productId = JsonRead::text(json, "productId").value_or(QString());
    device.address = JsonRead::text(json, "address").value_or(QString());
    return device;
}

Json UsbPrinterDevice::toJson() const {
    Json json = Json::object();
    json["name"] = name.toStdString();
    json["vendorId"] = vendorId.toStdString();
    json["productId"] = productId.toStdString();
    json["address"] = address.toStdString();
    return json;
}
