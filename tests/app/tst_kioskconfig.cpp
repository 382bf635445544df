/*
 * Checks how KioskConfig finds a setting's value and which numbers it accepts. The table test
 * writes kiosk.ini and sets the environment as each row asks, then reads the setting as text and,
 * for a numeric one, as an integer, with the expected warning registered before that read. The
 * second test goes through the table of settings itself and checks the names by which a setting is
 * found in the file and in the environment.
 */
#include "TestMain.h"
#include "TestWorld.h"
#include "core/KioskConfig.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Needed for the enum to travel through the QVariant-based columns of the data table; it has to
// stand at global scope, before its first use there.
Q_DECLARE_METATYPE(KioskSetting)

class KioskConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A setting comes from the environment, else from kiosk.ini as a person writes it, else from
    // its declared default; a number that does not read as one, or lies outside the setting's
    // range, keeps the default and a warning names the key. A wait of 2,147,484 s or more
    // would not fit a timer's int of milliseconds (4,294,968 s became 704 ms); a port has 16 bits.
    void aSettingComesFromTheEnvironmentThenTheFileThenItsDefault_data() {
        QTest::addColumn<KioskSetting>("setting");
        // Null here means that no file is written for the row.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("environment");  // null: unset
        // The raw text, expected as it was given even where the number is refused: "soon" stays
        // "soon" while the integer falls back to 60.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("integer");  // none: a setting of text
        QTest::addColumn<bool>("refused");      // the value is refused with a warning

        // Default-constructed, so null and not merely empty; the test tells the two apart with
        // isNull().
        const QByteArray none;
        QTest::newRow("number, unset") << KioskSetting::CcvSaleTimeoutSeconds << none << none << "180" << QVariant(180) << false;
        QTest::newRow("number, in the file") << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[ccv]\nsaleTimeoutSeconds=45\n")
                                             << none << "45" << QVariant(45) << false;
        QTest::newRow("number, the environment over the file")
            << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[ccv]\nsaleTimeoutSeconds=45\n") << QByteArray("7") << "7" << QVariant(7) << false;
        // The same key name under another group must not be picked up, so the default of 180
        // stands.
        QTest::newRow("number, another group's key leaves it alone")
            << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[dojo]\nsaleTimeoutSeconds=45\n") << none << "180" << QVariant(180) << false;
        QTest::newRow("not a number keeps the default") << KioskSetting::LogRetrySeconds << QByteArray("[log]\nretrySeconds=soon\n")
                                                        << none << "soon" << QVariant(60) << true;
        // The leading digits must not be taken alone. As 9100 is also the default, the number
        // could not show the difference; the expected warning does.
        QTest::newRow("not a number in the environment keeps the default")
            << KioskSetting::PrinterPort << none << QByteArray("9100x") << "9100x" << QVariant(9100) << true;
        QTest::newRow("text, its default") << KioskSetting::UpdateUpdaterProgram << none << none
                                           << "Plomet Updater/kiosk_updater.exe" << QVariant() << false;
        QTest::newRow("text without a default") << KioskSetting::CloudRestUrl << none << none << "" << QVariant() << false;
        QTest::newRow("text, in the file") << KioskSetting::CloudRestUrl << QByteArray("[cloud]\nrestUrl=https://cloud.example/api\n")
                                           << none << "https://cloud.example/api" << QVariant() << false;
        QTest::newRow("text, a key of mixed case in the environment")
            << KioskSetting::WorldlineTimGatewayProgram << none << QByteArray("gateway/run") << "gateway/run" << QVariant() << false;
        QTest::newRow("demo account, its default") << KioskSetting::DemoTerminalName << none << none << "Server" << QVariant() << false;
        // A day in seconds, the last value accepted; the row with 86401 tests the first one beyond
        // such a limit.
        QTest::newRow("a wait at the top of its range") << KioskSetting::IngenicoAnswerTimeoutSeconds << none << QByteArray("86400")
                                                        << "86400" << QVariant(86400) << false;
        QTest::newRow("blanks around a number") << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[ccv]\nsaleTimeoutSeconds= 45 \n")
                                                << none << "45" << QVariant(45) << false;
        // In milliseconds this is 2,147,484,000, just above the largest 32-bit int, 2,147,483,647.
        QTest::newRow("a wait a timer cannot take") << KioskSetting::CcvSaleTimeoutSeconds << none << QByteArray("2147484") << "2147484"
                                                    << QVariant(180) << true;
        // 4,294,968,000 ms less 2^32 (4,294,967,296) leaves the 704 of the row's name.
        QTest::newRow("a wait that wrapped to 704 ms") << KioskSetting::DojoSaleTimeoutSeconds << QByteArray("[dojo]\nsaleTimeoutSeconds=4294968\n")
                                                       << none << "4294968" << QVariant(300) << true;
        QTest::newRow("a wait beyond a day") << KioskSetting::LogRetrySeconds << none << QByteArray("86401") << "86401" << QVariant(60) << true;
        // A day is 86,400,000 ms, so this is one millisecond too many; the limit follows the
        // setting's unit.
        QTest::newRow("milliseconds beyond a day") << KioskSetting::WorldlineTimReplyGapMs << none << QByteArray("86400001") << "86400001"
                                                   << QVariant(150) << true;
        QTest::newRow("no wait at all") << KioskSetting::IngenicoCancelGraceSeconds << none << QByteArray("0") << "0" << QVariant(30) << true;
        QTest::newRow("a negative wait") << KioskSetting::UpdateManifestTimeoutSeconds << none << QByteArray("-5") << "-5" << QVariant(30) << true;
        // Twenty nines exceed even an unsigned 64-bit number (about 1.8 * 10^19), so this must be
        // refused as unreadable and not wrap into the range.
        QTest::newRow("beyond 64 bits") << KioskSetting::NetworkRequestTimeoutSeconds << none << QByteArray("99999999999999999999")
                                        << "99999999999999999999" << QVariant(60) << true;
        QTest::newRow("a port beyond 16 bits") << KioskSetting::PrinterPort << none << QByteArray("70000") << "70000" << QVariant(9100) << true;
        // Zero is a valid value for this setting, unlike for the waits and the count, where it is
        // refused.
        QTest::newRow("the device port may be any free one") << KioskSetting::CcvDevicePort << none << QByteArray("0") << "0" << QVariant(0)
                                                             << false;
        QTest::newRow("a count beyond its range") << KioskSetting::LogOutboxEvents << none << QByteArray("0") << "0" << QVariant(500) << true;
    }
    void aSettingComesFromTheEnvironmentThenTheFileThenItsDefault() {
        QFETCH(KioskSetting, setting);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, environment);
        QFETCH(QString, text);
        QFETCH(QVariant, integer);
        QFETCH(bool, refused);

        // Comes first, before the file's path is asked for and anything is written there.
        TestWorld world;
        world.withScratchFolders();
        if (!file.isNull()) {
            // Opening a file for writing does not create its folder.
            QVERIFY(QDir().mkpath(QFileInfo(KioskConfig::filePath()).path()));
            QFile ini(KioskConfig::filePath());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            QCOMPARE(ini.write(file), file.size());
        }
        if (!environment.isNull()) world.withSettings({{KioskConfig::key(setting), QString::fromUtf8(environment)}});

        // Checked for every row, also the refused ones: reading the text applies no range.
        QCOMPARE(KioskConfig::text(setting), text);
        // A setting of text ends here; it has no integer to read.
        if (!integer.isValid()) return;
        // The key is escaped because it becomes part of a pattern. The range is matched only as
        // two numbers, so a changed limit does not break the pattern, while the default must be
        // the very number the row expects.
        const QRegularExpression warning(QStringLiteral("^The setting %1 is \".*\", not a whole number from -?\\d+ to \\d+; its default %2 is used$")
                                             .arg(QRegularExpression::escape(KioskConfig::key(setting)))
                                             .arg(integer.toInt()));
        // Both calls must come before the read that may warn. An expected message that never
        // arrives fails the test, so a refused value cannot be replaced silently; in the other
        // rows a warning about a setting is itself the failure.
        if (refused) QTest::ignoreMessage(QtWarningMsg, warning);
        else QTest::failOnWarning(QRegularExpression(QStringLiteral("The setting")));
        QCOMPARE(KioskConfig::integer(setting), integer.toInt());
    }

    // The names tests and the demo use to hand settings over.
    void eachSettingHasItsKeyAndItsVariable() {
        QCOMPARE(KioskConfig::key(KioskSetting::WorldlineTimReplyGapMs), QStringLiteral("worldlineTim/replyGapMs"));
        // The variable's name is the key in capitals after KIOSK_, with "_" for the slash.
        QCOMPARE(KioskConfig::environmentName(KioskConfig::key(KioskSetting::WorldlineTimReplyGapMs)),
                 QStringLiteral("KIOSK_WORLDLINETIM_REPLYGAPMS"));
        // The lookup minds the case and needs the whole key: neither a key in small letters nor a
        // group alone finds a setting.
        QVERIFY(KioskSettings::find("logCollector/port") == KioskSetting::LogCollectorPort);
        QVERIFY(!KioskSettings::find("logcollector/port"));
        QVERIFY(!KioskSettings::find("logCollector"));
        QStringList keys;
        // Goes through the whole table, so a new entry is checked without a change here. Two
        // entries with one key would read the same value, and the single slash parts the group
        // from the name within it. The key is given as the message, so that a failure names the
        // entry.
        for (const KioskSettingEntry& entry : KioskSettings::entries) {
            const QString key = KioskConfig::key(entry.setting);
            QVERIFY2(!keys.contains(key), qPrintable(key));
            QVERIFY2(key.count(QLatin1Char('/')) == 1, qPrintable(key));
            QVERIFY2(!entry.meaning.empty(), qPrintable(key));
            keys << key;
        }
    }
};

KIOSK_TEST(KioskConfigTest)
#include "tst_kioskconfig.moc"
