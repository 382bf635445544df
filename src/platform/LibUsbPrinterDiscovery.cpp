/*
 * Finds printers by polling: a timer inside each subscription calls listPrinters() and hands every
 * result to the listener. Each listing starts and ends its own libusb context, so nothing is
 * remembered between polls and a printer that stays attached is reported again every time. Reports
 * arrive from the event loop, which therefore has to be running.
 */
#include "platform/LibUsbPrinterDiscovery.h"

#include <QTimer>
#include <libusb.h>

namespace {

bool hasPrinterInterface(libusb_device* device) {
    libusb_config_descriptor* config = nullptr;
    // A device that is not configured has no active configuration, so its first one is examined
    // instead.
    if (libusb_get_active_config_descriptor(device, &config) != 0 || !config) {
        if (libusb_get_config_descriptor(device, 0, &config) != 0 || !config) return false;
    }
    bool printer = false;
    for (int i = 0; i < config->bNumInterfaces && !printer; ++i) {
        const libusb_interface& iface = config->interface[i];
        // Every alternate setting is checked, because the printer class may be declared on a later
        // one only.
        for (int a = 0; a < iface.num_altsetting; ++a) {
            if (iface.altsetting[a].bInterfaceClass == LIBUSB_CLASS_PRINTER) {
                printer = true;
                break;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return printer;
}

QString productName(libusb_device* device, const libusb_device_descriptor& descriptor) {
    // The ids are padded to four hex digits: 1208 and 514 give "USB printer 04b8:0202".
    const QString fallback = QStringLiteral("USB printer %1:%2")
                                 .arg(descriptor.idVendor, 4, 16, QLatin1Char('0'))
                                 .arg(descriptor.idProduct, 4, 16, QLatin1Char('0'));
    if (descriptor.iProduct == 0) return fallback;
    libusb_device_handle* handle = nullptr;
    // Opening needs access rights to the device node; without them the ids name the printer.
    if (libusb_open(device, &handle) != 0 || !handle) return fallback;
    unsigned char text[256] = {};
    const int length = libusb_get_string_descriptor_ascii(handle, descriptor.iProduct, text, sizeof(text) - 1);
    libusb_close(handle);
    // A negative length is a libusb error and zero is an empty string; both fall back to the ids,
    // as does a name of blanks only.
    if (length <= 0) return fallback;
    const QString name = QString::fromLatin1(reinterpret_cast<const char*>(text), length).trimmed();
    return name.isEmpty() ? fallback : name;
}

// The timer is also the context object of the first, delayed poll, so destroying the subscription
// cancels both. It keeps no pointer to the discovery object and may outlive it.
class PollingSubscription : public UsbPrinterDiscovery::Subscription {
public:
    PollingSubscription(UsbPrinterDiscovery::Listener listener, int intervalMs) : m_listener(std::move(listener)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(intervalMs);
        // The first listing comes from the event loop, never inside subscribe().
        QTimer::singleShot(0, &m_timer, [this] { poll(); });
    }

private:
    void poll() {
        for (const UsbPrinterDevice& printer : LibUsbPrinterDiscovery::listPrinters()) m_listener(printer);
    }

    UsbPrinterDiscovery::Listener m_listener;
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<UsbPrinterDiscovery::Subscription> LibUsbPrinterDiscovery::subscribe(Listener listener) {
    // The interval is copied now; changing pollIntervalMs later affects new subscriptions only.
    return std::make_unique<PollingSubscription>(std::move(listener), pollIntervalMs);
}

QList<UsbPrinterDevice> LibUsbPrinterDiscovery::listPrinters() {
    QList<UsbPrinterDevice> found;
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) return found;
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(context, &devices);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = devices[i];
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != 0) continue;
        if (!hasPrinterInterface(device)) continue;
        UsbPrinterDevice printer;
        printer.name = productName(device, descriptor);
        // Decimal text is what LibUsbPrinterPort parses back when it opens the device.
        printer.vendorId = QString::number(descriptor.idVendor);
        printer.productId = QString::number(descriptor.idProduct);
        printer.address = QStringLiteral("/dev/bus/usb/%1/%2")
                              .arg(libusb_get_bus_number(device), 3, 10, QLatin1Char('0'))
                              .arg(libusb_get_device_address(device), 3, 10, QLatin1Char('0'));
        found.append(printer);
    }
    // A negative count means no list was made. The list and its device references must go before
    // the context does.
    if (count >= 0) libusb_free_device_list(devices, 1);
    libusb_exit(context);
    return found;
}
