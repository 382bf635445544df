/*
 * Opens one USB printer and sends raw bytes to it. open() checks the ids, picks a device, finds
 * its printer interface and claims it; the handle and endpoint it stores are what write() relies
 * on. Failures in either go through fail(), which records the reason and closes the port, so after
 * a failed write the port has to be opened again. The libusb context is created by the first
 * open() that needs it and survives close() until the destructor.
 */
#include "platform/LibUsbPrinterPort.h"

#include "models/UsbPrinterDevice.h"

#include <QRegularExpression>
#include <libusb.h>

namespace {
constexpr int kPrinterClass = LIBUSB_CLASS_PRINTER;  // 7

// Accepts decimal text from 0 to 65535: "1208" gives 0x04b8, while "65536", "04b8" and empty text
// are refused and leave id untouched.
bool readId(const QString& text, quint16& id) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value > 0xFFFF) return false;
    id = static_cast<quint16>(value);
    return true;
}

// The printer-class interface of the active configuration and its bulk-out endpoint.
bool findPrinterInterface(libusb_device* device, int& interfaceNumber, int& altSetting, unsigned char& endpoint) {
    libusb_config_descriptor* config = nullptr;
    // Only the active configuration counts, since its interfaces are the ones that can be claimed.
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& iface = config->interface[i];
        for (int a = 0; a < iface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& alt = iface.altsetting[a];
            if (alt.bInterfaceClass != kPrinterClass) continue;
            // A printer setting without a bulk-out endpoint is passed over and the search goes on
            // to the next setting.
            for (int e = 0; e < alt.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                const bool bulk = (ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
                // The top bit of the endpoint address is the direction: 0x01 is out, 0x82 is in.
                const bool out = (ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_OUT;
                if (bulk && out) {
                    interfaceNumber = alt.bInterfaceNumber;
                    altSetting = alt.bAlternateSetting;
                    endpoint = ep.bEndpointAddress;
                    found = true;
                    break;
                }
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}
}  // namespace

LibUsbPrinterPort::LibUsbPrinterPort() = default;

LibUsbPrinterPort::~LibUsbPrinterPort() {
    // The handle belongs to the context, so it must be closed before the context ends.
    close();
    if (m_context) libusb_exit(m_context);
}

// Returns false so that callers can record, close and return in one statement; close() leaves
// m_lastError alone.
bool LibUsbPrinterPort::fail(const QString& why) {
    m_lastError = why;
    close();
    return false;
}

bool LibUsbPrinterPort::parseAddress(const QString& text, int& bus, int& address) {
    // "1-12" gives bus 1 and address 12. The outputs are written only on a match, and a number too
    // large for a real bus simply equals no device later.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,3})\\s*[-:]\\s*(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return false;
    bus = match.captured(1).toInt();
    address = match.captured(2).toInt();
    return true;
}

bool LibUsbPrinterPort::open(const UsbPrinterDevice& wanted) {
    close();
    quint16 vendor = 0, product = 0;
    if (!readId(wanted.vendorId.value_or(QString()), vendor) || !readId(wanted.productId.value_or(QString()), product))
        return fail(QStringLiteral("The USB printer record has no numeric vendor and product id"));
    if (!m_context && libusb_init(&m_context) != LIBUSB_SUCCESS) {
        // A null context keeps the destructor from ending one that never started and lets the next
        // open() try again.
        m_context = nullptr;
        return fail(QStringLiteral("USB access is not available"));
    }
    int bus = -1, address = -1;
    const bool byAddress = parseAddress(wanted.address.value_or(QString()), bus, address);

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0) return fail(QStringLiteral("The USB devices cannot be listed"));
    libusb_device* chosen = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS) continue;
        if (descriptor.idVendor != vendor || descriptor.idProduct != product) continue;
        const bool sameAddress =
            byAddress && libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address;
        // The first device with the right ids is kept unless a later one also has the wanted
        // address. With twins at 1-4 and 1-5, asking for 1-5 replaces the first choice, while
        // asking for 1-9 keeps 1-4.
        if (!chosen || sameAddress) chosen = list[i];
        if (sameAddress) break;
    }
    int interfaceNumber = -1, altSetting = 0;
    unsigned char endpoint = 0;
    // Problems are collected rather than returned at once, so the device list is freed on every
    // path. An opened handle holds its own reference to the device and survives that.
    QString problem;
    if (!chosen) {
        problem = QStringLiteral("The USB printer %1 is not attached").arg(wanted.name);
    } else if (!findPrinterInterface(chosen, interfaceNumber, altSetting, endpoint)) {
        problem = QStringLiteral("The USB device %1 has no printer interface").arg(wanted.name);
    } else if (libusb_open(chosen, &m_handle) != LIBUSB_SUCCESS) {
        m_handle = nullptr;
        problem = QStringLiteral("The USB printer %1 cannot be opened").arg(wanted.name);
    }
    libusb_free_device_list(list, 1);
    if (!problem.isEmpty()) return fail(problem);

    // The system's printer driver may hold the interface; it gets it back when we close.
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    if (libusb_claim_interface(m_handle, interfaceNumber) != LIBUSB_SUCCESS)
        return fail(QStringLiteral("The USB printer %1 is in use").arg(wanted.name));
    // Stored only after the claim succeeded, so close() never releases an interface that was not
    // claimed, yet does release it if the next step fails.
    m_interface = interfaceNumber;
    if (altSetting != 0 && libusb_set_interface_alt_setting(m_handle, interfaceNumber, altSetting) != LIBUSB_SUCCESS)
        return fail(QStringLiteral("The USB printer %1 cannot be set up").arg(wanted.name));
    m_endpoint = endpoint;
    m_lastError.clear();
    return true;
}

// Sends in chunks of at most 16384 bytes: 40000 bytes go as 16384, 16384 and 7232. An empty array
// succeeds without a transfer. After a failure, earlier chunks may already be at the printer, so
// repeating the whole write can print them twice.
bool LibUsbPrinterPort::write(const QByteArray& bytes) {
    if (!m_handle) return fail(QStringLiteral("The USB printer is not open"));
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        int sent = 0;
        const int chunk = static_cast<int>(std::min<qsizetype>(bytes.size() - offset, 16 * 1024));
        // libusb takes a mutable pointer for both directions; an outgoing transfer only reads from
        // it.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData() + offset));
        const int result = libusb_bulk_transfer(m_handle, m_endpoint, data, chunk, &sent, writeTimeoutMs);
        // Advancing by what was really sent makes a short transfer resume at the first unsent
        // byte.
        offset += sent;
        // A timeout that still delivered the whole chunk counts as success; one with a partial
        // chunk fails.
        if (result != LIBUSB_SUCCESS && !(result == LIBUSB_ERROR_TIMEOUT && sent == chunk))
            return fail(QStringLiteral("Writing to the USB printer failed (%1)").arg(QString::fromUtf8(libusb_error_name(result))));
        // Without this, a successful transfer of zero bytes would repeat forever.
        if (sent == 0) return fail(QStringLiteral("The USB printer takes no data"));
    }
    return true;
}

void LibUsbPrinterPort::close() {
    if (!m_handle) return;
    // The interface has to be released while the handle is still open.
    if (m_interface >= 0) libusb_release_interface(m_handle, m_interface);
    libusb_close(m_handle);
    m_handle = nullptr;
    m_interface = -1;
    m_endpoint = 0;
}
