/*
 * Runs printer scans of SettingProvider against a fake discovery that reports devices on demand,
 * then checks the log switch against the preferences. A scan listens on the bus from scanPrinters
 * until its timer or endPrinterScan stops it, and what it hears goes into one list shared by all
 * scans. The signal counts are running totals, so a step added in between shifts the later
 * numbers.
 */
#include "FakePrinterDiscovery.h"
#include "TestWorld.h"
#include "util/WaitForTask.h"
#include "TestMain.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "state/SettingProvider.h"
#include "util/AppError.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
UsbPrinterDevice device(const char* name, const char* vendor, const char* product, const char* address) {
    return {QString::fromLatin1(name), QString::fromLatin1(vendor), QString::fromLatin1(product), QString::fromLatin1(address)};
}
}  // namespace

class PrinterScanTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aScanListsEachPrinterOnceAndStopsAfterItsTime() {
        SettingProvider s;
        auto bus = std::make_shared<FakePrinterDiscovery>();
        s.setPrinterDiscovery(bus);
        // Must be set before scanPrinters; short, so the test can wait for the real timer.
        s.printerScanDurationMs = 50;
        QSignalSpy spy(&s, &SettingProvider::changed);

        s.scanPrinters();
        QVERIFY(s.printerScanning());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(bus->live(), 1);

        bus->report(device("TM-T20", "1208", "514", "/dev/bus/usb/001/004"));
        bus->report(device("TM-T20", "1208", "514", "/dev/bus/usb/001/009"));  // same printer, other address
        bus->report(device("TM-T20", "1209", "514", "/dev/bus/usb/001/005"));  // other vendor id
        bus->report(device("TM-T88", "1208", "514", "/dev/bus/usb/001/006"));  // other name
        // Four reports give three entries: name, vendor id and product id together identify a
        // printer, and the address does not. The first address heard, ending in 004, is kept.
        QCOMPARE(s.printers().size(), 3);
        QCOMPARE(s.printers().at(0).address, QStringLiteral("/dev/bus/usb/001/004"));
        // One signal for the start plus three for new printers; the repeated one adds none.
        QCOMPARE(spy.count(), 4);

        // The wait runs the event loop, without which the scan's timer could not fire. The end of
        // the scan is the fifth signal.
        QTRY_VERIFY(!s.printerScanning());
        QCOMPARE(spy.count(), 5);
        QCOMPARE(bus->live(), 0);
        bus->report(device("Late", "1", "2", "x"));
        QCOMPARE(s.printers().size(), 3);
        QCOMPARE(s.runningPrinterScans(), 0);
    }

    void overlappingScansKeepTheirOwnTimersAndTheListOnlyGrows() {
        SettingProvider s;
        auto bus = std::make_shared<FakePrinterDiscovery>();
        s.setPrinterDiscovery(bus);
        s.printerScanDurationMs = 60000;  // ended by hand below
        s.scanPrinters();
        bus->report(device("A", "1", "1", "a"));
        s.scanPrinters();
        QCOMPARE(bus->live(), 2);
        bus->report(device("A", "1", "1", "a"));  // both scans see it, listed once
        QCOMPARE(s.printers().size(), 1);
        // Scans are numbered from 1 in the order they were started, so this ends the older one.
        s.endPrinterScan(1);
        // The flag drops as soon as one scan ends, even though the second is still listening and
        // still adds printer B below.
        QVERIFY(!s.printerScanning());
        QCOMPARE(bus->live(), 1);
        bus->report(device("B", "2", "2", "b"));
        QCOMPARE(s.printers().size(), 2);
        s.endPrinterScan(2);
        s.endPrinterScan(2);  // an ended scan ends once
        QCOMPARE(bus->live(), 0);
        QCOMPARE(s.printers().size(), 2);
    }

    void theLogSwitchIsWrittenThenNotified() {
        TestWorld world;
        // Has to come before init, so that the preferences are looked up in Qt's test locations
        // and not in the user's own.
        QStandardPaths::setTestModeEnabled(true);
        SPService& prefs = GVariables::spService();
        waitForTask(prefs.init());
        SettingProvider s;
        QSignalSpy spy(&s, &SettingProvider::changed);
        waitForTask(s.changeLogStatus(false));
        QVERIFY(!s.logStatus());
        QCOMPARE(prefs.value(QStringLiteral("logStatus")).toBool(), false);
        QCOMPARE(spy.count(), 1);
        // Setting the value it already has still notifies, so the count goes to 2.
        waitForTask(s.changeLogStatus(false));
        QCOMPARE(spy.count(), 2);
        prefs.remove(QStringLiteral("logStatus"));
    }

    void anUnwritablePreferenceFailsWithoutNotifying() {
        TestWorld world;  // preferences never loaded: the write cannot happen
        SettingProvider s;
        QSignalSpy spy(&s, &SettingProvider::changed);
        // The error travels out through the awaited task. As changed is emitted after the write, a
        // failed write leaves the count at 0.
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(s.changeLogStatus(false)));
        QVERIFY(!s.logStatus());
        QCOMPARE(spy.count(), 0);
    }
};

KIOSK_TEST(PrinterScanTest)
#include "tst_printerscan.moc"
