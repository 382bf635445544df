#include "TestMain.h"
#include "util/WaitForTask.h"
#include "platform/DeviceInfoFunc.h"
#include "platform/MachineId.h"
#include "util/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DeviceNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thisMachineHasANumberWithoutBraces() {
        DeviceInfoFunc device;
        const QString number = waitForTask(device.getDeviceNumber());
        QVERIFY(!number.trimmed().isEmpty());
        QVERIFY(!number.contains(QLatin1Char('{')) && !number.contains(QLatin1Char('}')));
        QCOMPARE(number, number.trimmed());
    }

    void everyBraceIsRemoved_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in braces") << QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}") << QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
        QTest::newRow("without braces") << QStringLiteral("6F9619FF-8B86") << QStringLiteral("6F9619FF-8B86");
        QTest::newRow("braces anywhere") << QStringLiteral("a{b}c}{") << QStringLiteral("abc");
    }
    void everyBraceIsRemoved() {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(MachineId::withoutBraces(id), expected);
    }

    void theFirstReadableIdFileWins() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("missing"));
        const QString empty = dir.filePath(QStringLiteral("empty"));
        const QString dbus = dir.filePath(QStringLiteral("dbus-machine-id"));
        QFile(empty).open(QIODevice::WriteOnly);
        QFile file(dbus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789abcdef0123456789abcdef\n");
        file.close();
        QCOMPARE(MachineId::fromFiles({missing, empty, dbus}), QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    void noIdFileIsAClearError() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("machine-id"));
        try {
            MachineId::fromFiles({missing});
            QFAIL("an absent id must not read as an empty number");
        } catch (const AppError& e) {
            QVERIFY(e.text().contains(missing));
        }
    }
};

KIOSK_TEST(DeviceNumberTest)
#include "tst_devicenumber.moc"
