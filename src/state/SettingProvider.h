#pragma once

#include "core/CountdownHold.h"
#include "models/UsbPrinterDevice.h"
#include "models/DeviceInfoModel.h"
#include "models/PaymentTypes.h"
#include "models/SettingsModel.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class UsbPrinterDiscovery;

// The settings state: the settings and device records, orientation, choices, the flags
// that tie the screens and services together, printers and synchronisation progress.
// Setters notify always or only on change, each as its comment says.
class SettingProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool landscape READ isLandscape NOTIFY changed)
    Q_PROPERTY(bool logStatus READ logStatus NOTIFY changed)
    Q_PROPERTY(QString updateHintText READ updateHintText NOTIFY changed)
    Q_PROPERTY(QString deliveryType READ deliveryType NOTIFY changed)
    Q_PROPERTY(bool terminalConnection READ terminalConnection NOTIFY changed)
    Q_PROPERTY(bool inAdOrHome READ inAdOrHome NOTIFY changed)
    Q_PROPERTY(bool stopCountDown READ stopCountDown NOTIFY changed)
    Q_PROPERTY(QVariantMap selectedPrinter READ selectedPrinterMap NOTIFY changed)
    Q_PROPERTY(QVariantList printers READ printerMaps NOTIFY changed)
    Q_PROPERTY(bool printerScanning READ printerScanning NOTIFY changed)
    Q_PROPERTY(bool isConnectedToTerminal READ isConnectedToTerminal NOTIFY changed)
    Q_PROPERTY(bool isDialogOpened READ isDialogOpened NOTIFY changed)
    Q_PROPERTY(bool isOnPayment READ isOnPayment NOTIFY changed)
    Q_PROPERTY(int categoryMediaCount READ categoryMediaCount NOTIFY changed)
    Q_PROPERTY(int orderTagMediaCount READ orderTagMediaCount NOTIFY changed)
    Q_PROPERTY(int homeAdsMediaCount READ homeAdsMediaCount NOTIFY changed)
    Q_PROPERTY(int receivedValue READ receivedValue NOTIFY changed)
    Q_PROPERTY(QString downloadTotalMediaLength READ downloadTotalMediaLengthText NOTIFY changed)
    Q_PROPERTY(int currentDownload READ currentDownload NOTIFY changed)
    Q_PROPERTY(bool mediaDownloading READ mediaDownloading NOTIFY changed)

public:
    enum class Orientation { Portrait, Landscape };
    Q_ENUM(Orientation)

    explicit SettingProvider(QObject* parent = nullptr);
    ~SettingProvider() override;

    bool logStatus() const { return m_logStatus; }
    const QString& updateHintText() const { return m_updateHintText; }
    const std::optional<SettingsModel>& settingsModel() const { return m_settingsModel; }
    const std::optional<DeviceInfoModel>& deviceInfo() const { return m_deviceInfo; }
    Orientation orientation() const { return m_orientation; }
    bool isLandscape() const { return m_orientation == Orientation::Landscape; }
    const QString& deliveryType() const { return m_deliveryType; }
    const std::optional<PaymentTypes>& paymentType() const { return m_paymentType; }
    bool terminalConnection() const { return m_terminalConnection; }
    bool inAdOrHome() const { return m_inAdOrHome; }
    // The idle countdown is held: a sale, the failing message-server check or the settings
    // screen holds it (each by a hold of its own).
    bool stopCountDown() const { return m_countdownHolds.any(); }
    // A sale runs, from Pay accepted until its outcome is shown.
    bool saleRunning() const { return m_countdownHolds.heldBy(CountdownHolder::Sale); }
    const std::optional<UsbPrinterDevice>& selectedPrinter() const { return m_selectedPrinter; }
    const QList<UsbPrinterDevice>& printers() const { return m_printers; }
    bool printerScanning() const { return m_printerScanning; }
    bool isConnectedToTerminal() const { return m_isConnectedToTerminal; }
    bool isDialogOpened() const { return m_isDialogOpened; }
    bool isOnPayment() const { return m_isOnPayment; }
    int categoryMediaCount() const { return m_categoryMediaCount; }
    int orderTagMediaCount() const { return m_orderTagMediaCount; }
    int homeAdsMediaCount() const { return m_homeAdsMediaCount; }
    int receivedValue() const { return m_receivedValue; }
    const std::optional<QString>& downloadTotalMediaLength() const { return m_downloadTotalMediaLength; }
    int currentDownload() const { return m_currentDownload; }
    bool mediaDownloading() const { return m_mediaDownloading; }

    // Sets the flag, writes the preference "logStatus", then notifies. A failed write
    // fails (AppError) with the flag already set and nobody notified.
    QCoro::Task<void> changeLogStatus(bool value);

    // Always notify, none included.
    void changeUpdateHintText(const QString& text);
    void setSettingsModel(std::optional<SettingsModel> model);
    void setDeviceInfo(std::optional<DeviceInfoModel> info);
    void setPaymentType(std::optional<PaymentTypes> type);
    void setPrinterScanning(bool scanning);
    void setDownloadTotalMediaLength(std::optional<QString> text);
    void setCurrentDownload(int step);
    void setInAdOrHome(bool value);
    void setMediaDownloading();  // to true
    void addReceivedValue();     // one more

    // None changes nothing; a value is set and always notifies.
    void setDeliveryType(std::optional<QString> type);
    void setSelectedPrinter(std::optional<UsbPrinterDevice> printer);

    // A hold on the idle countdown for the holder; stopCountDown notifies when it changes.
    [[nodiscard]] CountdownHold holdCountDown(CountdownHolder holder) { return m_countdownHolds.take(holder); }

    // Notify only on change.
    void setIsConnectedToTerminal(bool value);
    void setIsDialogOpened(bool value);
    void setIsOnPayment(bool value);
    void updateTerminalConnection(bool value);

    // Stored at once; the notification follows orientationNotifyDelayMs later. An equal
    // orientation does nothing.
    void setOrientation(Orientation orientation);

    // Notify only; nothing is kept.
    void setSendReceipt(const QVariant& value);  // an invalid (none) value does not notify
    void setInBasket(bool inBasket);

    // Direct writes of the synchronisation: no notification; the writer calls notify().
    void writeCategoryMediaCount(int count) { m_categoryMediaCount = count; }
    void writeOrderTagMediaCount(int count) { m_orderTagMediaCount = count; }
    void writeHomeAdsMediaCount(int count) { m_homeAdsMediaCount = count; }
    void writeReceivedValue(int value) { m_receivedValue = value; }
    void writeDownloadTotalMediaLength(std::optional<QString> text) { m_downloadTotalMediaLength = std::move(text); }
    void writeMediaDownloading(bool value) { m_mediaDownloading = value; }
    // No media download counted: none received, no total, not downloading.
    void clearMediaProgress() {
        m_receivedValue = 0;
        m_downloadTotalMediaLength = QString();
        m_mediaDownloading = false;
    }
    void notify() { Q_EMIT changed(); }

    // The size of the application bar: unbounded width; the theme's banner height when set,
    // else 250 (desktop, landscape), 80 (tablet, portrait) or 130.
    QSizeF getPrefferedSize() const;

    // Starts a printer scan of printerScanDurationMs and returns at once. Each reported
    // printer not yet listed (same name, vendor id and product id) is appended with a
    // notification; the list is never cleared. Overlapping scans keep their own timers.
    void scanPrinters();
    // The end of one scan (its timer calls it): drops its subscription, clears the flag.
    void endPrinterScan(quint64 scan);
    int runningPrinterScans() const { return static_cast<int>(m_scans.size()); }
    // The discovery the scans use; libusb unless a test puts a fake in place.
    void setPrinterDiscovery(std::shared_ptr<UsbPrinterDiscovery> discovery);

    int orientationNotifyDelayMs = 200;
    int printerScanDurationMs = 10000;

Q_SIGNALS:
    void changed();

private:
    struct Scan;
    void printerReported(const UsbPrinterDevice& printer);
    QVariantMap selectedPrinterMap() const;
    QVariantList printerMaps() const;
    QString downloadTotalMediaLengthText() const { return m_downloadTotalMediaLength.value_or(QString()); }

    bool m_logStatus = true;
    QString m_updateHintText;
    std::optional<SettingsModel> m_settingsModel;
    std::optional<DeviceInfoModel> m_deviceInfo;
    Orientation m_orientation = Orientation::Landscape;
    QString m_deliveryType = QStringLiteral("Dine In");
    std::optional<PaymentTypes> m_paymentType;
    bool m_terminalConnection = true;
    bool m_inAdOrHome = true;
    CountdownHolds m_countdownHolds{[this] { Q_EMIT changed(); }};
    std::optional<UsbPrinterDevice> m_selectedPrinter;
    QList<UsbPrinterDevice> m_printers;
    bool m_printerScanning = false;
    bool m_isConnectedToTerminal = false;
    bool m_isDialogOpened = false;
    bool m_isOnPayment = false;
    int m_categoryMediaCount = 0;
    int m_orderTagMediaCount = 0;
    int m_homeAdsMediaCount = 0;
    int m_receivedValue = 0;
    std::optional<QString> m_downloadTotalMediaLength;
    int m_currentDownload = 0;
    bool m_mediaDownloading = false;

    std::shared_ptr<UsbPrinterDiscovery> m_discovery;
    std::map<quint64, std::unique_ptr<Scan>> m_scans;
    quint64 m_nextScan = 1;
};
