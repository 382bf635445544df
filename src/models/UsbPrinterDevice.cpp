/*
 * Converts a USB printer record to and from JSON through one field table shared by both
 * directions.
 */
#include "models/UsbPrinterDevice.h"

#include "util/JsonFields.h"

namespace {

using JsonFields::field;

constexpr auto kUsbPrinterDeviceFields = std::tuple{
    field("name", &UsbPrinterDevice::name, JsonFields::Required("The USB printer record")),
    field("vendorId", &UsbPrinterDevice::vendorId),
    field("productId", &UsbPrinterDevice::productId),
    field("address", &UsbPrinterDevice::address),
};

}  // namespace

Json UsbPrinterDevice::toJson() const { return JsonFields::write(*this, kUsbPrinterDeviceFields); }

UsbPrinterDevice UsbPrinterDevice::fromJson(const Json& json) {
    // requireObject runs before the field table is applied, and uses the same record name as the
    // required "name" field.
    return JsonFields::read<UsbPrinterDevice>(JsonRead::requireObject(json, "The USB printer record"), kUsbPrinterDeviceFields);
}
