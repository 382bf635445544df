#pragma once

#include "util/JsonRead.h"

#include <QString>

// A USB printer as the printer discovery reports it and as staff chose it on the settings
// screen. Its JSON form is the preference "usbPrinterDevice".
struct UsbPrinterDevice {
    QString name;       // required; the printer's name
    QString vendorId;   // whole numbers written as text
    QString productId;
    QString address;

    // "name" is required (a missing name throws AppError); the other keys may be missing.
    static UsbPrinterDevice fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const UsbPrinterDevice&) const = default;
};
