#pragma once

#include "core/ReceiptPrinter.h"
#include "models/UsbPrinterDevice.h"
#include "models/DeviceInfoModel.h"
#include "models/ProductModel.h"
#include "models/SaleOrder.h"
#include "printing/EscPosColumn.h"
#include "printing/PrinterKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PrinterConnection;

// Prints the receipt of a closed order and the error receipt of an order the kitchen never
// got, on the printer the device record names. Every print builds its bytes first, then
// connects, sends and closes; it answers true only when the printer took every byte, and it
// never fails its caller.
class PrinterService : public ReceiptPrinter {
public:
    PrinterService();
    ~PrinterService() override;

    // The receipts of an order: its lines as Pay accepted them.
    QCoro::Task<bool> printReceipt(const SaleOrder& order, std::optional<QString> orderNumber) override;
    QCoro::Task<bool> printTerminalError(const SaleOrder& order, std::optional<QString> orderNumber, QString note = {}) override;
    // The same for the basket as it stands (basketLines).
    QCoro::Task<bool> printReceipt(std::optional<QString> orderNumber);
    QCoro::Task<bool> printTerminalError(std::optional<QString> orderNumber, QString note = {});

    // The printer kind the stored device record names, read at the moment of the call.
    QCoro::Task<PrinterKind> getPrinterType();
    // Connects the printer of that kind: USB by the chosen printer, network at ipAddress
    // (else the chosen printer's address). Errors of the connection layer propagate.
    QCoro::Task<bool> connectDevice(std::optional<QString> ipAddress, std::optional<UsbPrinterDevice> selectedPrinter);

    static EscPosColumn checkArabic(const QString& text);

    PrinterConnection& connection() { return *m_connection; }
    void setConnection(std::unique_ptr<PrinterConnection> connection);

    // Settings "printer/port" and "printer/connectTimeoutMs"; tests point them at a double.
    quint16 networkPort = 9100;
    std::chrono::milliseconds connectTimeout{5000};

    // Where a print reads the kiosk's state and how it reports. Each has a working default;
    // tests replace them.
    std::function<QDateTime()> clock;
    // The stored device record (secure record "deviceInfo").
    std::function<QCoro::Task<std::optional<DeviceInfoModel>>()> readDeviceInfo;
    // The USB printer staff chose on the settings screen.
    std::function<std::optional<UsbPrinterDevice>()> selectedPrinter;
    // The basket lines in basket order and their total without tax.
    std::function<QList<ProductModel>()> basketLines;
    std::function<double(const QList<ProductModel>&)> totalPrice;
    // The error dialog with a text; completes when it was closed. The print clears
    // inAdOrHome after it.
    std::function<QCoro::Task<void>(QString)> showErrorDialog;
    std::function<void()> clearInAdOrHome;

    // The basket total without tax: (price + each chosen tag's price x count) x quantity,
    // unset values as 0, not rounded.
    static double basketTotal(const QList<ProductModel>& lines);

private:
    QCoro::Task<bool> print(QList<ProductModel> lines, std::optional<QString> orderNumber, bool errorReceipt, QString note = {});
    QCoro::Task<void> report(QString stage, QString error, QString dialogText);

    std::unique_ptr<PrinterConnection> m_connection;
};
