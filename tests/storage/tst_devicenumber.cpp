/*
 * Checks where the device number comes from: the machine's own id with braces removed, or a made
 * number when there is none. The id reader of DeviceInfoFunc is a replaceable function, which lets
 * a test play a machine without id. A made number is kept through the preferences, so it matters
 * whether SPService was initialised before the number is asked for. The log shows when a made
 * number was used.
 */
#include "RecordingLogService.h"
#include "TestMain.h"
#include "TestWorld.h"
#include "core/GVariables.h"
#include "core/SPService.h"
#include "util/WaitForTask.h"
#include "platform/DeviceInfoFunc.h"
#include "platform/MachineId.h"
#include "util/AppError.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class DeviceNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The id reader is left as it is here, so this asks the real machine and checks only the form
    // of the answer, not its value.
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
        // Braces go wherever they stand and need not pair up: "a{b}c}{" loses four characters and
        // leaves "abc".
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
        // Opening for writing creates the file with no bytes; the temporary QFile closes it at the
        // end of the statement.
        QFile(empty).open(QIODevice::WriteOnly);
        QFile file(dbus);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0123456789abcdef0123456789abcdef\n");
        file.close();
        // The missing and the empty file are passed over without an error, and the line break
        // after the id is not part of the result.
        QCOMPARE(MachineId::fromFiles({missing, empty, dbus}), QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    void noIdFileGivesAnEmptyId_data() {
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::newRow("no file") << QByteArray();
        // A lone line break stands for the empty file, because an empty value already means that
        // no file is written.
        QTest::newRow("an empty file") << QByteArray("\n");
        // The word is a placeholder, not an id; taken as one, it would give the same number to
        // every machine in that state.
        QTest::newRow("before the first boot has ended") << QByteArray("uninitialized\n");
    }
    void noIdFileGivesAnEmptyId() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("machine-id"));
        // The file lives in this block so that it is closed, and its bytes written out, before
        // fromFiles reads it.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(MachineId::fromFiles({path}), QString());
    }

    // A machine that gives no id: the kiosk makes one, once, keeps it with its preferences and
    // goes by it from then on, also after a restart and after its preferences were wiped; one
    // event of each run says so.
    void aMachineWithoutIdGoesByAKeptNumber() {
        TestWorld world;
        world.withScratchFolders().withLog().withSecureStorage();
        waitForTask(GVariables::spService().init());
        const auto noId = [] { return QString(); };
        DeviceInfoFunc device;
        // An empty id is the sign that the machine has none.
        device.machineId = noId;
        const QString number = waitForTask(device.getDeviceNumber());
        // A made number has the form of a machine id: 32 lowercase hex digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(number).hasMatch(), qPrintable(number));
        QCOMPARE(waitForTask(device.getDeviceNumber()), number);
        // Two asks, one event. It may arrive after the number does, so the check waits for it.
        QTRY_COMPARE(world.log().eventsWithStage(DeviceInfoFunc::stage).size(), 1);
        QVERIFY(world.log().events.first().description.contains(QLatin1String("no id")));
        QCOMPARE(GVariables::spService().getMadeDeviceNumber(), std::optional<QString>(number));

        // The next run, with its preferences wiped first, as a kiosk without settings does.
        QVERIFY(waitForTask(GVariables::spService().clearAll()));
        // A fresh service stands for the restart: it knows nothing until init has loaded it again.
        GVariables::install<SPService>(std::make_unique<SPService>());
        waitForTask(GVariables::spService().init());
        DeviceInfoFunc next;
        next.machineId = noId;
        QCOMPARE(waitForTask(next.getDeviceNumber()), number);
        QCOMPARE(waitForTask(next.getDeviceNumber()), number);
        // The log is shared by both runs, so 2 means one event for each, although each asked
        // twice.
        QTRY_COMPARE(world.log().eventsWithStage(DeviceInfoFunc::stage).size(), 2);
    }

    // Asked before the preferences are loaded, the number is the run's own; the first ask after
    // keeps that same number.
    void aNumberMadeBeforeThePreferencesIsTheOneKept() {
        TestWorld world;
        world.withScratchFolders().withLog().withSecureStorage();
        DeviceInfoFunc device;
        device.machineId = [] { return QString(); };
        const QString early = waitForTask(device.getDeviceNumber());
        QVERIFY(!early.isEmpty());
        // Nothing has been kept yet, so nothing is logged; the event follows once the number is
        // stored.
        QVERIFY(world.log().events.isEmpty());
        waitForTask(GVariables::spService().init());
        // The same device object is asked again, as it holds the early number; making a new one
        // here would change the number within a run.
        QCOMPARE(waitForTask(device.getDeviceNumber()), early);
        QCOMPARE(GVariables::spService().getMadeDeviceNumber(), std::optional<QString>(early));
        QTRY_COMPARE(world.log().eventsWithStage(DeviceInfoFunc::stage).size(), 1);
    }

    void aMachineWithAnIdMakesNoNumber() {
        TestWorld world;
        world.withScratchFolders().withLog().withSecureStorage();
        waitForTask(GVariables::spService().init());
        DeviceInfoFunc device;
        device.machineId = [] { return QStringLiteral("0123456789abcdef0123456789abcdef"); };
        QCOMPARE(waitForTask(device.getDeviceNumber()), QStringLiteral("0123456789abcdef0123456789abcdef"));
        // With a real id nothing is made, stored or logged, even though the preferences are ready
        // to take a number.
        QVERIFY(!GVariables::spService().getMadeDeviceNumber());
        QVERIFY(world.log().events.isEmpty());
    }
};

KIOSK_TEST(DeviceNumberTest)
#include "tst_devicenumber.moc"
