#include "printing/PrinterKind.h"

#include "models/DeviceInfoModel.h"

PrinterKind printerKindOf(const std::optional<DeviceInfoModel>& record) {
    if (!record || !record->printerType) return PrinterKind::None;
    return *record->printerType == QLatin1String("usb") ? PrinterKind::Usb : PrinterKind::Network;
}
