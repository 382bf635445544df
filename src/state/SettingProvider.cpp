/*
 * Holds the settings state in memory for the screens: a setter typically stores its value and
 * emits changed, the one signal behind the properties, and listeners then reread what they show.
 * The flags that go through assign stay silent on an equal value. Of the setters, only
 * changeLogStatus also writes a preference. A printer scan runs from scanPrinters through
 * printerReported, which fills the list, to endPrinterScan, called by the scan's timer.
 */
#include "state/SettingProvider.h"

#include "core/GVariables.h"
#include "platform/PlatformProfile.h"
#include "core/SPService.h"
#include "platform/LibUsbPrinterDiscovery.h"
#include "util/AppError.h"

#include <QTimer>
#include <limits>

// One running scan, held in m_scans under its number: the subscription and the timer that ends it
// live and go together.
struct SettingProvider::Scan {
    std::unique_ptr<UsbPrinterDiscovery::Subscription> subscription;
    QTimer timer;
};

SettingProvider::SettingProvider(QObject* parent) : QObject(parent) {}

// Defaulted here, where Scan is complete: the header only declares it, and the unique_ptr in
// m_scans needs the full type to delete it.
SettingProvider::~SettingProvider() = default;

QCoro::Task<void> SettingProvider::changeLogStatus(bool value) {
    m_logStatus = value;
    // While this write is pending, logStatus() already returns the new value.
    const bool written = co_await GVariables::spService().setLogStatus(value);
    if (!written) throw AppError(QStringLiteral("The preference \"logStatus\" could not be written"));
    Q_EMIT changed();
}

void SettingProvider::changeUpdateHintText(const QString& text) {
    m_updateHintText = text;
    Q_EMIT changed();
}

void SettingProvider::setSettingsModel(std::optional<SettingsModel> model) {
    m_settingsModel = std::move(model);
    Q_EMIT changed();
}

void SettingProvider::setDeviceInfo(std::optional<DeviceInfoModel> info) {
    m_deviceInfo = std::move(info);
    Q_EMIT changed();
}

void SettingProvider::setPaymentType(std::optional<PaymentTypes> type) {
    m_paymentType = std::move(type);
    Q_EMIT changed();
}

// Only sets the flag: scanPrinters and endPrinterScan call it, and calling it alone starts or
// stops no scan.
void SettingProvider::setPrinterScanning(bool scanning) {
    m_printerScanning = scanning;
    Q_EMIT changed();
}

void SettingProvider::setDownloadTotalMediaLength(std::optional<QString> text) {
    m_downloadTotalMediaLength = std::move(text);
    Q_EMIT changed();
}

void SettingProvider::setCurrentDownload(int step) {
    m_currentDownload = step;
    Q_EMIT changed();
}

void SettingProvider::setInAdOrHome(bool value) {
    m_inAdOrHome = value;
    Q_EMIT changed();
}

void SettingProvider::setMediaDownloading() {
    m_mediaDownloading = true;
    Q_EMIT changed();
}

void SettingProvider::addReceivedValue() {
    ++m_receivedValue;
    Q_EMIT changed();
}

void SettingProvider::setDeliveryType(std::optional<QString> type) {
    if (!type) return;
    m_deliveryType = std::move(*type);
    Q_EMIT changed();
}

void SettingProvider::setSelectedPrinter(std::optional<UsbPrinterDevice> printer) {
    if (!printer) return;
    m_selectedPrinter = std::move(printer);
    Q_EMIT changed();
}

namespace {
// Sets a flag and tells whether it changed.
bool assign(bool& flag, bool value) {
    if (flag == value) return false;
    flag = value;
    return true;
}
}  // namespace

void SettingProvider::setIsConnectedToTerminal(bool value) {
    if (assign(m_isConnectedToTerminal, value)) Q_EMIT changed();
}

void SettingProvider::setIsDialogOpened(bool value) {
    if (assign(m_isDialogOpened, value)) Q_EMIT changed();
}

void SettingProvider::setIsOnPayment(bool value) {
    if (assign(m_isOnPayment, value)) Q_EMIT changed();
}

void SettingProvider::updateTerminalConnection(bool value) {
    if (assign(m_terminalConnection, value)) Q_EMIT changed();
}

// Each change starts a timer of its own: Portrait and then Landscape again within the delay gives
// two notifications, and listeners read Landscape at both. With this as the timer's context, a
// destroyed provider is not called.
void SettingProvider::setOrientation(Orientation orientation) {
    if (m_orientation == orientation) return;
    m_orientation = orientation;
    // The screens rebuild once the window has settled on its new size.
    QTimer::singleShot(orientationNotifyDelayMs, this, &SettingProvider::notify);
}

void SettingProvider::setSendReceipt(const QVariant& value) {
    if (value.isValid()) Q_EMIT changed();
}

void SettingProvider::setInBasket(bool) { Q_EMIT changed(); }

// A banner height that is present wins even when it is 0. Without one, a portrait desktop and a
// landscape tablet both fall through to 130.
QSizeF SettingProvider::getPrefferedSize() const {
    const double width = std::numeric_limits<double>::infinity();
    if (m_settingsModel && m_settingsModel->kioskThemeSettings.kioskTheme) {
        if (const auto banner = m_settingsModel->kioskThemeSettings.kioskTheme->bannerHeight)
            return {width, static_cast<double>(*banner)};
    }
    const bool desktop = platformProfile() == PlatformProfile::Desktop;
    if (desktop && isLandscape()) return {width, 250};
    if (!desktop && !isLandscape()) return {width, 80};
    return {width, 130};
}

// Takes effect at the next scanPrinters; after a null pointer that scan creates the libusb
// discovery.
void SettingProvider::setPrinterDiscovery(std::shared_ptr<UsbPrinterDiscovery> discovery) {
    m_discovery = std::move(discovery);
}

void SettingProvider::scanPrinters() {
    if (!m_discovery) m_discovery = std::make_shared<LibUsbPrinterDiscovery>();
    // Numbers count up from 1, so the number of an ended scan does not come to name a later one.
    const quint64 id = m_nextScan++;
    auto scan = std::make_unique<Scan>();
    scan->timer.setSingleShot(true);
    connect(&scan->timer, &QTimer::timeout, this, [this, id] { endPrinterScan(id); });
    scan->timer.start(printerScanDurationMs);
    // Taken before the move below, which leaves scan empty; the record itself stays where it is on
    // the heap.
    Scan& running = *scan;
    m_scans.emplace(id, std::move(scan));
    setPrinterScanning(true);
    // Subscribed last, so a printer reported during this call already finds the scan registered
    // and the flag set.
    running.subscription = m_discovery->subscribe([this](const UsbPrinterDevice& printer) { printerReported(printer); });
}

void SettingProvider::endPrinterScan(quint64 scan) {
    auto it = m_scans.find(scan);
    // An unknown number, such as that of a scan already ended, changes nothing and does not
    // notify.
    if (it == m_scans.end()) return;
    // Taken out of the map before the notification, so a listener asking runningPrinterScans no
    // longer counts this scan.
    std::unique_ptr<Scan> ended = std::move(it->second);
    m_scans.erase(it);
    ended->subscription.reset();
    setPrinterScanning(false);
}

// Serves all running scans, so two overlapping ones that see the same device list it once. Two
// absent ids compare equal, and the record listed first keeps its address.
void SettingProvider::printerReported(const UsbPrinterDevice& printer) {
    // The same printer as far as a scan is concerned: the address is not compared.
    for (const UsbPrinterDevice& listed : m_printers)
        if (listed.name == printer.name && listed.vendorId == printer.vendorId && listed.productId == printer.productId)
            return;
    m_printers.append(printer);
    Q_EMIT changed();
}

namespace {
// An absent id or address becomes an empty text, so the map has the same four keys for each
// printer.
QVariantMap printerMap(const UsbPrinterDevice& p) {
    return QVariantMap{{QStringLiteral("name"), p.name},
                       {QStringLiteral("vendorId"), p.vendorId.value_or(QString())},
                       {QStringLiteral("productId"), p.productId.value_or(QString())},
                       {QStringLiteral("address"), p.address.value_or(QString())}};
}
}  // namespace

QVariantMap SettingProvider::selectedPrinterMap() const {
    return m_selectedPrinter ? printerMap(*m_selectedPrinter) : QVariantMap{};
}

QVariantList SettingProvider::printerMaps() const {
    QVariantList list;
    for (const UsbPrinterDevice& p : m_printers) list.append(printerMap(p));
    return list;
}
