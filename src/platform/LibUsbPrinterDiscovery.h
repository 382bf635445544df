#pragma once

#include "platform/UsbPrinterDiscovery.h"

#include <QList>

// Discovery over libusb: lists the bus at once and then every pollIntervalMs while a
// subscription lives. The vendor and product ids are decimal texts, the address is the
// device's usbfs path ("/dev/bus/usb/001/005"), the name its product string when the device
// can be opened, else "USB printer" with its ids.
class LibUsbPrinterDiscovery : public UsbPrinterDiscovery {
public:
    std::unique_ptr<Subscription> subscribe(Listener listener) override;

    // The printers on the bus now; empty when libusb cannot be started.
    static QList<UsbPrinterDevice> listPrinters();

    int pollIntervalMs = 1000;
};
