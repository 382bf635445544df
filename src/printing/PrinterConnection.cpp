/*
 * Routes a printout to the USB port or the network printer it owns. A caller connects one of them,
 * then calls send with the same kind, since a channel that is not open answers false. USB calls
 * run to completion without suspending, while the network ones suspend.
 */
#include "printing/PrinterConnection.h"

#include "models/UsbPrinterDevice.h"
#include "platform/LibUsbPrinterPort.h"

PrinterConnection::PrinterConnection(std::unique_ptr<UsbPrinterPort> usb)
    : m_usb(usb ? std::move(usb) : std::make_unique<LibUsbPrinterPort>()) {}

PrinterConnection::~PrinterConnection() = default;

QCoro::Task<bool> PrinterConnection::connectUsb(UsbPrinterDevice device) {
    co_return m_usb->open(device);
}

QCoro::Task<bool> PrinterConnection::connectTcp(QString address, quint16 port, std::chrono::milliseconds timeout) {
    co_return co_await m_network.connect(address, port, timeout);
}

QCoro::Task<bool> PrinterConnection::send(PrinterKind kind, QByteArray bytes) {
    switch (kind) {
    case PrinterKind::Usb: {
        if (!m_usb->isOpen()) co_return false;
        const bool ok = m_usb->write(bytes);
        // Closed whether or not the write succeeded; the network branch needs no such step because
        // NetworkPrinter::send closes its own socket.
        m_usb->close();
        co_return ok;
    }
    case PrinterKind::Network:
        co_return co_await m_network.send(bytes);
    case PrinterKind::None:
        break;
    }
    co_return false;
}
