#include "TestMain.h"
#include "TestWorld.h"
#include "core/KioskConfig.h"

#include <QDir>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(KioskSetting)

class KioskConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A setting comes from the environment, else from kiosk.ini as a person writes it, else from
    // its declared default; a number that does not read as one keeps the default.
    void aSettingComesFromTheEnvironmentThenTheFileThenItsDefault_data() {
        QTest::addColumn<KioskSetting>("setting");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("environment");  // null: unset
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("integer");  // none: a setting of text

        const QByteArray none;
        QTest::newRow("number, unset") << KioskSetting::CcvSaleTimeoutSeconds << none << none << "180" << QVariant(180);
        QTest::newRow("number, in the file") << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[ccv]\nsaleTimeoutSeconds=45\n")
                                             << none << "45" << QVariant(45);
        QTest::newRow("number, the environment over the file")
            << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[ccv]\nsaleTimeoutSeconds=45\n") << QByteArray("7") << "7" << QVariant(7);
        QTest::newRow("number, another group's key leaves it alone")
            << KioskSetting::CcvSaleTimeoutSeconds << QByteArray("[dojo]\nsaleTimeoutSeconds=45\n") << none << "180" << QVariant(180);
        QTest::newRow("not a number keeps the default") << KioskSetting::LogRetrySeconds << QByteArray("[log]\nretrySeconds=soon\n")
                                                        << none << "soon" << QVariant(60);
        QTest::newRow("not a number in the environment keeps the default")
            << KioskSetting::PrinterPort << none << QByteArray("9100x") << "9100x" << QVariant(9100);
        QTest::newRow("text, its default") << KioskSetting::UpdateUpdaterProgram << none << none
                                           << "Plomet Updater/kiosk_updater.exe" << QVariant();
        QTest::newRow("text without a default") << KioskSetting::CloudRestUrl << none << none << "" << QVariant();
        QTest::newRow("text, in the file") << KioskSetting::CloudRestUrl << QByteArray("[cloud]\nrestUrl=https://cloud.example/api\n")
                                           << none << "https://cloud.example/api" << QVariant();
        QTest::newRow("text, a key of mixed case in the environment")
            << KioskSetting::WorldlineTimGatewayProgram << none << QByteArray("gateway/run") << "gateway/run" << QVariant();
        QTest::newRow("demo account, its default") << KioskSetting::DemoTerminalName << none << none << "Server" << QVariant();
    }
    void aSettingComesFromTheEnvironmentThenTheFileThenItsDefault() {
        QFETCH(KioskSetting, setting);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, environment);
        QFETCH(QString, text);
        QFETCH(QVariant, integer);

        TestWorld world;
        world.withScratchFolders();
        if (!file.isNull()) {
            QVERIFY(QDir().mkpath(QFileInfo(KioskConfig::filePath()).path()));
            QFile ini(KioskConfig::filePath());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            QCOMPARE(ini.write(file), file.size());
        }
        if (!environment.isNull()) world.withSettings({{KioskConfig::key(setting), QString::fromUtf8(environment)}});

        QCOMPARE(KioskConfig::text(setting), text);
        if (integer.isValid()) QCOMPARE(KioskConfig::integer(setting), integer.toInt());
    }

    // The names tests and the demo use to hand settings over.
    void eachSettingHasItsKeyAndItsVariable() {
        QCOMPARE(KioskConfig::key(KioskSetting::WorldlineTimReplyGapMs), QStringLiteral("worldlineTim/replyGapMs"));
        QCOMPARE(KioskConfig::environmentName(KioskConfig::key(KioskSetting::WorldlineTimReplyGapMs)),
                 QStringLiteral("KIOSK_WORLDLINETIM_REPLYGAPMS"));
        QVERIFY(KioskSettings::find("logCollector/port") == KioskSetting::LogCollectorPort);
        QVERIFY(!KioskSettings::find("logcollector/port"));
        QVERIFY(!KioskSettings::find("logCollector"));
        QStringList keys;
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
