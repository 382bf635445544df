#pragma once

#include "models/UsbPrinterDevice.h"

#include <functional>
#include <memory>

// Reports the printers on the USB bus (devices with a printer-class interface). Every
// subscriber gets each printer it can see, possibly more than once; reports stop when the
// subscription is destroyed.
class UsbPrinterDiscovery {
public:
    class Subscription {
    public:
        virtual ~Subscription() = default;
    };
    using Listener = std::function<void(const UsbPrinterDevice&)>;

    virtual ~UsbPrinterDiscovery() = default;
    virtual std::unique_ptr<Subscription> subscribe(Listener listener) = 0;
};
