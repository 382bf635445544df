/*
 * Turns basket or order lines into receipt bytes and sends them to the configured printer. The
 * public print methods all end in print, which reads the device record, fills a ReceiptContent,
 * has ReceiptLayout build the bytes, connects through connectDevice and sends through
 * m_connection. An exception or a failed connection goes to report, which logs it and shows a
 * dialog. Kiosk state is reached through replaceable function members.
 */
#include "printing/PrinterService.h"

#include "core/GVariables.h"
#include "core/KioskConfig.h"
#include "core/LogService.h"
#include "core/SecureStorage.h"
#include "models/CurrentLanguageModel.h"
#include "printing/PrinterConnection.h"
#include "printing/ReceiptLayout.h"
#include "state/BasketProvider.h"
#include "state/LanguageProvider.h"
#include "state/SettingProvider.h"
#include "core/ServiceDialogs.h"
#include "util/AppError.h"

namespace {
const QString kFunctionFailed = QStringLiteral("Printer function Failed");
const QString kConnectionFalse = QStringLiteral("Printer Connection False");
}  // namespace

// Port and timeout are read from the settings once, here. The lambdas look up the kiosk's state
// when they are called, so a print sees the basket, printer and record of that moment.
PrinterService::PrinterService()
    : networkPort(static_cast<quint16>(KioskConfig::integer(KioskSetting::PrinterPort))),
      connectTimeout(KioskConfig::integer(KioskSetting::PrinterConnectTimeoutMs)),
      clock([] { return QDateTime::currentDateTime(); }),
      readDeviceInfo([] { return GVariables::secureStorage().getDeviceInfoModel(); }),
      selectedPrinter([] { return GVariables::settingProvider().selectedPrinter(); }),
      basketLines([] { return GVariables::basketProvider().basket(); }),
      totalPrice(&PrinterService::basketTotal),
      showErrorDialog([](QString text) { return GVariables::serviceDialogs().showErrorDialog(std::move(text)); }),
      clearInAdOrHome([] { GVariables::settingProvider().setInAdOrHome(false); }),
      m_connection(std::make_unique<PrinterConnection>()) {}

PrinterService::~PrinterService() = default;

// Destroys the previous connection, so it must not be called while a print is suspended inside it.
// The new one must not be null: connection() and the prints dereference it.
void PrinterService::setConnection(std::unique_ptr<PrinterConnection> connection) {
    m_connection = std::move(connection);
}

EscPosColumn PrinterService::checkArabic(const QString& text) { return ReceiptLayout::checkArabic(text); }

// A price of 5.0 with a tag of 1.5 chosen twice and quantity 3 gives (5.0 + 3.0) x 3 = 24.0. A
// line without a quantity adds nothing.
double PrinterService::basketTotal(const QList<ProductModel>& lines) {
    double total = 0.0;
    for (const ProductModel& line : lines) {
        double unit = line.price.value_or(0.0);
        for (const Tags& tag : line.selectedOrderTags)
            unit += tag.price.value_or(0.0) * static_cast<double>(tag.count.value_or(0));
        total += unit * static_cast<double>(line.quantity.value_or(0));
    }
    return total;
}

// The lines are copied into print's own parameter, so the print does not depend on the order once
// it has suspended.
QCoro::Task<bool> PrinterService::printReceipt(const SaleOrder& order, std::optional<QString> orderNumber) {
    co_return co_await print(order.lines, std::move(orderNumber), false);
}

QCoro::Task<bool> PrinterService::printTerminalError(const SaleOrder& order, std::optional<QString> orderNumber, QString note) {
    co_return co_await print(order.lines, std::move(orderNumber), true, std::move(note));
}

QCoro::Task<bool> PrinterService::printReceipt(std::optional<QString> orderNumber) {
    co_return co_await print(basketLines(), std::move(orderNumber), false);
}

QCoro::Task<bool> PrinterService::printTerminalError(std::optional<QString> orderNumber, QString note) {
    co_return co_await print(basketLines(), std::move(orderNumber), true, std::move(note));
}

QCoro::Task<PrinterKind> PrinterService::getPrinterType() {
    const std::optional<DeviceInfoModel> record = co_await readDeviceInfo();
    co_return printerKindOf(record);
}

QCoro::Task<bool> PrinterService::connectDevice(std::optional<QString> ipAddress,
                                                std::optional<UsbPrinterDevice> selectedPrinter) {
    // The kind comes from the stored record, not from which arguments are set, so a caller cannot
    // choose the channel by passing an address.
    const PrinterKind kind = co_await getPrinterType();
    switch (kind) {
    case PrinterKind::None:
        co_return false;
    case PrinterKind::Usb:
        if (!selectedPrinter || selectedPrinter->name.isEmpty()) co_return false;
        co_return co_await m_connection->connectUsb(*selectedPrinter);
    case PrinterKind::Network: {
        // A given ipAddress wins even when it is empty; an empty address then makes
        // NetworkPrinter::connect answer false.
        const QString address = ipAddress ? *ipAddress : selectedPrinter ? selectedPrinter->address.value_or(QString()) : QString();
        co_return co_await m_connection->connectTcp(address, networkPort, connectTimeout);
    }
    }
    co_return false;
}

// The order matters: the event is logged before the dialog opens, and the flag is cleared only
// once the dialog's task has completed.
QCoro::Task<void> PrinterService::report(QString stage, QString error, QString dialogText) {
    // Built before the await: g++ 12 mishandles braced temporaries inside co_await.
    LogModel event;
    event.stage = stage;
    event.error = error;
    co_await GVariables::logService().sendLog(std::move(event));
    co_await showErrorDialog(dialogText);
    clearInAdOrHome();
}

QCoro::Task<bool> PrinterService::print(QList<ProductModel> lines, std::optional<QString> orderNumber, bool errorReceipt, QString note) {
    // C++ forbids co_await inside a catch handler, so the exception is stored here and reported
    // after the try block.
    std::exception_ptr failure;
    try {
        const std::optional<DeviceInfoModel> record = co_await readDeviceInfo();
        ReceiptContent content;
        content.lines = std::move(lines);
        // Taken from content.lines because lines has just been moved from.
        content.total = totalPrice(content.lines);
        content.orderNumber = orderNumber;
        content.note = note;
        content.now = clock();
        content.headerWebAddress = KioskConfig::text(KioskSetting::ReceiptHeaderWebAddress);
        content.headerPhone = KioskConfig::text(KioskSetting::ReceiptHeaderPhone);
        const CurrentLanguageModel& texts = GVariables::languageProvider().currentLanguage();
        // Built before any connection is opened, so a text that cannot be encoded ends the print
        // without touching the printer.
        const QByteArray bytes =
            errorReceipt ? ReceiptLayout::terminalError(content, texts) : ReceiptLayout::receipt(content, texts);

        // Stays false for a network record without an address, which leads to the connection
        // report at the end.
        bool connected = false;
        if (printerKindOf(record) == PrinterKind::Usb)
            connected = co_await connectDevice(std::nullopt, selectedPrinter());
        else if (record && record->printerIPAddress)
            connected = co_await connectDevice(record->printerIPAddress, std::nullopt);
        const PrinterKind kind = co_await getPrinterType();
        if (connected && kind != PrinterKind::None) co_return co_await m_connection->send(kind, bytes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString text = AppError::textOf(failure);
        co_await report(kFunctionFailed, text, text);
        co_return false;
    }
    // The words of this event are fixed; the address is not part of them.
    co_await report(kConnectionFalse, QStringLiteral("Connection failted to: [ip]"),
                    GVariables::languageProvider().currentLanguage().canNotConnectPrinter);
    co_return false;
}
