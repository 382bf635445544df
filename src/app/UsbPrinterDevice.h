#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// A receipt printer found on the USB bus; its JSON form is the preference "usbPrinterDevice".
struct UsbPrinterDevice {
    QString name;
    std::optional<QString> vendorId;
    std::optional<QString> productId;
    std::optional<QString> address;

    // "name" must be a text; the other three may be absent.
    static UsbPrinterDevice fromJson(const Json& json);
    // The keys "name", "vendorId", "productId", "address", in this order.
    Json toJson() const;

    // The same printer as far as a scan is concerned: the address is not compared.
    bool samePrinter(const UsbPrinterDevice& other) const {
        return name == other.name && vendorId == other.vendorId && productId == other.productId;
    }

    bool operator==(const UsbPrinterDevice&) const = default;
};
