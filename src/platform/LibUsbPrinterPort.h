#pragma once

#include "platform/UsbPrinterPort.h"

struct libusb_context;
struct libusb_device_handle;

// The USB printer port over libusb: finds the device by vendor and product id (and by its
// bus address when several match), claims its printer-class interface and writes to the
// interface's bulk-out endpoint.
class LibUsbPrinterPort : public UsbPrinterPort {
public:
    LibUsbPrinterPort();
    ~LibUsbPrinterPort() override;

    bool open(const UsbPrinterDevice& device) override;
    bool write(const QByteArray& bytes) override;
    void close() override;
    bool isOpen() const override { return m_handle != nullptr; }
    QString lastError() const override { return m_lastError; }

    // How long one bulk transfer may wait for the printer.
    unsigned int writeTimeoutMs = 5000;

    // "bus-address" or "bus:address" as the discovery writes it; false when it is neither.
    static bool parseAddress(const QString& text, int& bus, int& address);

private:
    bool fail(const QString& why);

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    int m_interface = -1;
    unsigned char m_endpoint = 0;
    QString m_lastError;
};
