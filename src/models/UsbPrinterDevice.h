#pragma once

#include "util/JsonRead.h"

#include <QString>
#include <optional>

// A USB receipt printer as discovery reports it and as the "usbPrinterDevice" preference keeps it.
struct UsbPrinterDevice {
    QString name;
    std::optional<QString> vendorId;
    std::optional<QString> productId;
    std::optional<QString> address;

    // Exactly "name", "vendorId", "productId", "address", in this order, each a string or null.
    Json toJson() const;
    // "name" must be present; the other three may be missing or null.
    static UsbPrinterDevice fromJson(const Json& json);

    bool operator==(const UsbPrinterDevice&) const = default;
};
