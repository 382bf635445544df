#pragma once

#include "printing/NetworkPrinter.h"
#include "printing/PrinterKind.h"
#include "platform/UsbPrinterPort.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

struct UsbPrinterDevice;

// The printer connection layer: one connection per printer kind, each opened for a
// printout and closed after it.
class PrinterConnection {
public:
    // Without a port the libusb one is used.
    explicit PrinterConnection(std::unique_ptr<UsbPrinterPort> usb = {});
    ~PrinterConnection();

    QCoro::Task<bool> connectUsb(UsbPrinterDevice device);
    QCoro::Task<bool> connectTcp(QString address, quint16 port, std::chrono::milliseconds timeout);
    // True when the printer of that kind took every byte. The connection is closed after.
    QCoro::Task<bool> send(PrinterKind kind, QByteArray bytes);

    NetworkPrinter& network() { return m_network; }

private:
    std::unique_ptr<UsbPrinterPort> m_usb;
    NetworkPrinter m_network;
};
