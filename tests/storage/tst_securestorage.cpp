#include "StorageFixture.h"
#include "TestMain.h"
#include "models/UsbPrinterDevice.h"
#include "models/DeviceInfoModel.h"
#include "models/TerminalModel.h"
#include "models/TokenModel.h"
#include "util/AppError.h"

#include <QTest>

#include "util/WaitForTask.h"

class SecureStorageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aRecordIsReplacedAndRemoved() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), std::nullopt);
        waitForTask(f.secure->writeObject(SecureStorage::tokenModelKey, Json{{"access_token", "one"}}));
        waitForTask(f.secure->writeObject(SecureStorage::tokenModelKey, Json{{"access_token", "two"}}));
        QCOMPARE(waitForTask(f.secure->readObject(SecureStorage::tokenModelKey))->dump(), std::string(R"({"access_token":"two"})"));
        waitForTask(f.secure->remove(SecureStorage::tokenModelKey));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), std::nullopt);
        waitForTask(f.secure->remove(SecureStorage::tokenModelKey));  // already gone: not a failure
    }

    void aStoredTextThatIsNoObjectFailsTheRead() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        waitForTask(f.secure->write(SecureStorage::deviceInfoKey, QStringLiteral("[1,2]")));
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(f.secure->readObject(SecureStorage::deviceInfoKey)));
        waitForTask(f.secure->write(SecureStorage::deviceInfoKey, QStringLiteral("{no")));
        QVERIFY_THROWS_EXCEPTION(AppError, waitForTask(f.secure->readObject(SecureStorage::deviceInfoKey)));
    }

    void theKiosksRecordsComeBackAsTheyWereWritten() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        QVERIFY(!waitForTask(f.secure->getTerminalModel()));
        QVERIFY(!waitForTask(f.secure->getToken()));
        QVERIFY(!waitForTask(f.secure->getDeviceInfoModel()));

        const TerminalModel terminal({.applicationName = QStringLiteral("Kiosk"), .departmentName = QStringLiteral("Bar"),
                                      .masterUser = QStringLiteral("owner@example.test"), .messageServer = QStringLiteral("10.0.0.5"),
                                      .password = QStringLiteral("pos-pw"), .messagePort = 9000, .terminalName = QStringLiteral("K1"),
                                      .ticketType = QStringLiteral("Ticket"), .userName = QStringLiteral("kiosk")});
        waitForTask(f.secure->setTerminalModel(terminal));
        QCOMPARE(waitForTask(f.secure->getTerminalModel()), std::optional<TerminalModel>(terminal));

        TokenModel token;
        token.accessToken = QStringLiteral("at");
        token.refreshToken = QStringLiteral("rt");
        token.expiresIn = 86399;
        waitForTask(f.secure->setToken(token));
        const std::optional<TokenModel> read = waitForTask(f.secure->getToken());
        QVERIFY(read);
        QCOMPARE(read->accessToken, token.accessToken);
        QCOMPARE(read->refreshToken, token.refreshToken);
        QVERIFY(read->expires > TokenModel::systemNow());  // the expiry is set anew at the read

        DeviceInfoModel device;
        device.id = 12;
        device.displayName = QStringLiteral("Front kiosk");
        device.kioskPassword = QStringLiteral("1234");
        device.paymentTypes = QList<PaymentTypes>{};
        waitForTask(f.secure->setDeviceInfoModel(device));
        QCOMPARE(waitForTask(f.secure->getDeviceInfoModel()), std::optional<DeviceInfoModel>(device));
    }

    void clearDeletesEveryRecord() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        for (const QString& key : SecureStorage::keys()) waitForTask(f.secure->write(key, QStringLiteral(R"({"k":"v"})")));
        waitForTask(f.secure->clear());
        for (const QString& key : SecureStorage::keys()) QVERIFY2(!waitForTask(f.secure->read(key)), qPrintable(key));
    }

    // Every keyring read keeps memory in the keyring library for good: a key is read from the
    // keyring once, after that from what the store last read or wrote (or is writing). Another store of the
    // same service changes the keyring behind this one's back to show where an answer came from.
    void aKeyIsReadFromTheKeyringOnce() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        SecureStorage behind(StorageFixture::service());
        behind.jobTimeout = std::chrono::seconds(5);
        waitForTask(behind.write(SecureStorage::tokenModelKey, QStringLiteral("one")));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), QStringLiteral("one"));
        waitForTask(behind.remove(SecureStorage::tokenModelKey));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), QStringLiteral("one"));

        // Its own writes and deletes reach the keyring and are what it reads next.
        waitForTask(f.secure->write(SecureStorage::tokenModelKey, QStringLiteral("two")));
        QCOMPARE(waitForTask(SecureStorage(StorageFixture::service()).read(SecureStorage::tokenModelKey)), QStringLiteral("two"));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), QStringLiteral("two"));
        waitForTask(f.secure->remove(SecureStorage::tokenModelKey));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::tokenModelKey)), std::nullopt);

        // What is being written is read at once, before the keyring has filed it.
        auto writing = f.secure->write(SecureStorage::tokenModelKey, QStringLiteral("three"));
        auto reading = f.secure->read(SecureStorage::tokenModelKey);
        QVERIFY(reading.isReady());
        QVERIFY(!writing.isReady());
        QCOMPARE(waitForTask(std::move(reading)), QStringLiteral("three"));
        waitForTask(std::move(writing));
        QCOMPARE(waitForTask(SecureStorage(StorageFixture::service()).read(SecureStorage::tokenModelKey)), QStringLiteral("three"));

        // An absent key is remembered as absent too.
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::deviceInfoKey)), std::nullopt);
        waitForTask(SecureStorage(StorageFixture::service()).write(SecureStorage::deviceInfoKey, QStringLiteral("{}")));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::deviceInfoKey)), std::nullopt);
    }

    void recordsOfAnotherServiceAreApart() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        SecureStorage other(StorageFixture::service() + QStringLiteral("-other"));
        waitForTask(other.write(SecureStorage::terminalModelKey, QStringLiteral("{}")));
        QCOMPARE(waitForTask(f.secure->read(SecureStorage::terminalModelKey)), std::nullopt);
        waitForTask(other.clear());
    }
};

class UsbPrinterDeviceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itsJsonHasTheFourKeysInOrder() {
        const UsbPrinterDevice printer{QStringLiteral("TM \"T20\""), QStringLiteral("04b8"), std::nullopt, QStringLiteral("usb:1-2")};
        QCOMPARE(printer.toJson().dump(), std::string("{\"name\":\"TM \\\"T20\\\"\",\"vendorId\":\"04b8\",\"productId\":null,\"address\":\"usb:1-2\"}"));
        QCOMPARE(UsbPrinterDevice::fromJson(printer.toJson()), printer);
        QCOMPARE(UsbPrinterDevice::fromJson(Json{{"name", "P"}}), (UsbPrinterDevice{QStringLiteral("P"), {}, {}, {}}));
    }

    void aRecordWithoutNameOrOfTheWrongKindFails_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no name") << QStringLiteral(R"({"vendorId":"1"})");
        QTest::newRow("null name") << QStringLiteral(R"({"name":null})");
        QTest::newRow("numeric vendor id") << QStringLiteral(R"({"name":"P","vendorId":1208})");
        QTest::newRow("not an object") << QStringLiteral(R"(["P"])");
    }
    void aRecordWithoutNameOrOfTheWrongKindFails() {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(AppError, UsbPrinterDevice::fromJson(JsonRead::parse(text)));
    }
};

KIOSK_TEST(SecureStorageTest)
KIOSK_TEST(UsbPrinterDeviceTest)
#include "tst_securestorage.moc"
