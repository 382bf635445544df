#pragma once

#include <optional>

struct DeviceInfoModel;

// Which receipt printer the device record names.
enum class PrinterKind { None, Usb, Network };

// "printerType" equal to "usb" (in any case: the settings screen offers the USB printer for
// "USB" too) is the USB printer; any other value that is present is a network printer; no
// record or no "printerType" is none.
PrinterKind printerKindOf(const std::optional<DeviceInfoModel>& record);
