/*
 * Checks how a printer record goes to and from JSON, and how the USB port treats unusable ids and
 * bus addresses, without needing a printer. The record cases compare toJson and fromJson with
 * literal text. The port cases use a fresh LibUsbPrinterPort or its static address parser, with
 * rows from the data function that shares the slot's name.
 */
#include "TestMain.h"
#include "models/UsbPrinterDevice.h"
#include "platform/LibUsbPrinterPort.h"
#include "util/AppError.h"

#include <QTest>

class UsbPrinterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theRecordKeepsItsKeys() {
        const UsbPrinterDevice device{QStringLiteral("TM-T20"), QStringLiteral("1208"), QStringLiteral("514"),
                                      QStringLiteral("1-4")};
        const Json json = device.toJson();
        // The dumped text is compared as a whole, so the order of the keys counts as much as their
        // values.
        QCOMPARE(QString::fromStdString(json.dump()),
                 QStringLiteral(R"({"name":"TM-T20","vendorId":"1208","productId":"514","address":"1-4"})"));
        QCOMPARE(UsbPrinterDevice::fromJson(json), device);
    }

    void aRecordNeedsItsName() {
        QVERIFY_THROWS_EXCEPTION(AppError, UsbPrinterDevice::fromJson(Json::parse(R"({"vendorId":"1"})")));
        QVERIFY_THROWS_EXCEPTION(AppError, UsbPrinterDevice::fromJson(Json::parse(R"({"name":5})")));
        const UsbPrinterDevice only = UsbPrinterDevice::fromJson(Json::parse(R"({"name":"P"})"));
        QCOMPARE(only.name, QStringLiteral("P"));
        QVERIFY(!only.vendorId);
    }

    // The ids are whole numbers; anything else cannot name a device.
    void opening_data() {
        QTest::addColumn<QString>("vendorId");
        QTest::addColumn<QString>("productId");
        QTest::newRow("missing ids") << "" << "";
        QTest::newRow("hexadecimal text") << "0x04b8" << "0e15";
        QTest::newRow("too large") << "70000" << "1";
        // USB ids have 16 bits: 70000 cannot fit, while 65535 does, so this row is a valid number
        // that fails for want of a device.
        QTest::newRow("no such device") << "65535" << "65535";
    }
    void opening() {
        QFETCH(QString, vendorId);
        QFETCH(QString, productId);
        LibUsbPrinterPort port;
        QVERIFY(!port.open(UsbPrinterDevice{QStringLiteral("P"), vendorId, productId, {}}));
        // A refused open must leave the port closed, with an error text set, and a later write
        // must report failure.
        QVERIFY(!port.isOpen());
        QVERIFY(!port.lastError().isEmpty());
        QVERIFY(!port.write("x"));
    }

    void busAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("bus");
        QTest::addColumn<int>("address");
        QTest::newRow("dash") << "1-4" << true << 1 << 4;
        // Leading zeros are decimal padding: 012 means 12, not octal 10.
        QTest::newRow("colon") << "003:012" << true << 3 << 12;
        QTest::newRow("empty") << "" << false << -1 << -1;
        QTest::newRow("a path") << "/dev/usb/lp0" << false << -1 << -1;
    }
    void busAddresses() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, bus);
        QFETCH(int, address);
        int b = -1, a = -1;
        QCOMPARE(LibUsbPrinterPort::parseAddress(text, b, a), ok);
        QCOMPARE(b, bus);
        QCOMPARE(a, address);
    }
};

KIOSK_TEST(UsbPrinterTest)
#include "tst_usbprinter.moc"
