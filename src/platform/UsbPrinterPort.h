#pragma once

#include <QByteArray>
#include <QString>

struct UsbPrinterDevice;

// Raw access to one USB receipt printer: open it, write bytes to it, close it.
class UsbPrinterPort {
public:
    virtual ~UsbPrinterPort() = default;

    // True when the printer was found and its printer interface is ours.
    virtual bool open(const UsbPrinterDevice& device) = 0;
    // One raw write of every byte; false when the device refused or stalled.
    virtual bool write(const QByteArray& bytes) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Why the last open or write failed, for the log.
    virtual QString lastError() const = 0;
};
