/*
 * Maps a device record to a printer kind, testing both optionals before the type text is read.
 */
#include "printing/PrinterKind.h"

#include "models/DeviceInfoModel.h"

PrinterKind printerKindOf(const std::optional<DeviceInfoModel>& record) {
    if (!record || !record->printerType) return PrinterKind::None;
    return record->printerType->compare(QLatin1String("usb"), Qt::CaseInsensitive) == 0 ? PrinterKind::Usb : PrinterKind::Network;
}
