/*
 * Checks what the preference store answers, keeps and refuses, with text preferences in an INI
 * file and the form record, password included, in the secure records. A test awaits init() before
 * it uses the typed getters, and several put raw data into one of the stores beforehand to see how
 * init() takes it. A restart is played by installing a new SPService in GVariables and running
 * init() on it, so that later answers must come from storage rather than from the old instance's
 * memory. Two tests install their own SecureStorage stub and so do without a keyring.
 */
#include "TestWorld.h"
#include "StorageFixture.h"
#include "TestMain.h"
#include "models/LanguageModel.h"
#include "util/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include "util/WaitForTask.h"

namespace {
// All values are strings, the port too. The password is a distinctive text, so a search of the raw
// preferences file shows at once whether the record has leaked into it.
Json formRecord() {
    return Json{{"messageServerAddress", "10.0.0.5"}, {"username", "kiosk"}, {"password", "s3cr3t-pos"},
                {"applicationName", "App"},           {"ticketType", "Ticket"}, {"departmentName", "Bar"},
                {"terminalName", "K1"},               {"masterUser", "owner@example.test"}, {"messagePort", "9000"}};
}
// The "strings" member holds JSON serialised to text, not a nested object. The customer's
// languageId 1 refers to the id 1 in allLanguages.
LanguageModel languages() {
    const Json customer = {{"id", 5}, {"languageId", 1}, {"masterUserId", 3}, {"strings", JsonRead::dump(Json{{"add", "Add"}}).toStdString()}};
    const Json language = {{"languagecode", "nl"}, {"languageflag", "nl.png"}, {"id", 1}, {"name", "Nederlands"}};
    return LanguageModel::fromJson(Json{{"customerLanguages", Json::array({customer})}, {"allLanguages", Json::array({language})}});
}
}  // namespace

// Qt Test runs each private slot as a test of its own, and each one builds its own fixture or
// registry as a local, so none relies on what another stored.
class PreferencesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFreshStoreAnswersTheDefaults() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        waitForTask(f.prefs().init());
        SPService& sp = f.prefs();
        QCOMPARE(sp.getMasterUserId(), std::nullopt);
        QCOMPARE(sp.getLicenseEmail(), std::nullopt);
        // Not every default is empty or off: the log status starts as true, and the idle time
        // below as 1.
        QCOMPARE(sp.getLogStatus(), true);
        QCOMPARE(sp.getUserAvailable(), false);
        QVERIFY(!sp.getLanguageModel());
        QVERIFY(!sp.getUsbPrinterDevice());
        QCOMPARE(sp.getIdleTime(), 1);
        QVERIFY(!sp.getSettingJson());
        for (const QString& key : {SecureStorage::terminalModelKey, SecureStorage::tokenModelKey, SecureStorage::deviceInfoKey})
            QVERIFY2(!waitForTask(f.secure->read(key)), qPrintable(key));
    }

    void typedValuesSurviveARestart() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        waitForTask(f.prefs().init());
        // The last member is left empty on purpose: the comparison after the restart then also
        // covers an absent field.
        const UsbPrinterDevice printer{QStringLiteral("TM-T20"), QStringLiteral("04b8"), QStringLiteral("0e15"), std::nullopt};
        QVERIFY(waitForTask(f.prefs().setMasterUserId(4711)));
        QVERIFY(waitForTask(f.prefs().setLicenseEmail(QStringLiteral("owner@example.test"))));
        QVERIFY(waitForTask(f.prefs().setLogStatus(false)));
        // Called without an argument it stores true, the opposite of the default, so the check
        // after the restart can't pass by falling back.
        QVERIFY(waitForTask(f.prefs().setUserAvailable()));
        QVERIFY(waitForTask(f.prefs().setLanguageModel(languages())));
        QVERIFY(waitForTask(f.prefs().setUsbPrinterDevice(printer)));
        QVERIFY(waitForTask(f.prefs().setIdleTime(3)));
        waitForTask(f.prefs().setSettingsJson(formRecord()));

        // Absent values write nothing and leave the earlier ones in place.
        QCOMPARE(waitForTask(f.prefs().setIdleTime(std::nullopt)), false);
        QCOMPARE(waitForTask(f.prefs().setUsbPrinterDevice(std::nullopt)), false);

        // The reference is fetched again after the install, because one taken earlier would not
        // lead to the new instance.
        GVariables::install<SPService>(std::make_unique<SPService>());  // the next start
        SPService& again = f.prefs();
        waitForTask(again.init());
        QCOMPARE(again.getMasterUserId(), std::optional<qint64>(4711));
        QCOMPARE(again.getLicenseEmail(), std::optional<QString>(QStringLiteral("owner@example.test")));
        QCOMPARE(again.getLogStatus(), false);
        QCOMPARE(again.getUserAvailable(), true);
        QCOMPARE(again.getLanguageModel(), std::optional<LanguageModel>(languages()));
        QCOMPARE(again.getUsbPrinterDevice(), std::optional<UsbPrinterDevice>(printer));
        QCOMPARE(again.getIdleTime(), 3);
        QCOMPARE(again.getSettingJson(), std::optional<Json>(formRecord()));
        // The form record, password and all, is only in the secure records.
        QVERIFY(!f.preferencesFileText().contains("s3cr3t-pos"));
        // The key is looked for as well as the password, which also catches an entry left behind
        // with other content.
        QVERIFY(!f.preferencesFileText().contains("settingsJsonString"));
    }

    void aFormRecordInThePlainFileMovesToTheSecureRecords() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        {
            // The inner scope matters: QSettings writes pending changes at the latest in its
            // destructor, so the file is complete before it is read as text and before init()
            // runs.
            QSettings old(f.prefs().filePath(), QSettings::IniFormat);
            old.setValue(QStringLiteral("settingsJsonString"), JsonRead::dump(formRecord()));
            old.setValue(QStringLiteral("idleTime"), 2);
        }
        // Proves the starting point. If the password had never reached the plain file, the checks
        // for its absence further down would pass without any move.
        QVERIFY(f.preferencesFileText().contains("s3cr3t-pos"));

        waitForTask(f.prefs().init());
        QCOMPARE(f.prefs().getSettingJson(), std::optional<Json>(formRecord()));
        const QByteArray plain = f.preferencesFileText();
        QVERIFY2(!plain.contains("settingsJsonString") && !plain.contains("s3cr3t-pos") && !plain.contains("password"), plain.constData());
        QCOMPARE(f.prefs().getIdleTime(), 2);  // the other preferences stay
        // Reads the secure records directly, since getSettingJson() alone would not tell where the
        // record now lies.
        QCOMPARE(waitForTask(f.secure->readObject(SecureStorage::settingsJsonKey)), std::optional<Json>(formRecord()));

        // On this second start the plain entry is already gone, so the record has to come from the
        // secure records.
        GVariables::install<SPService>(std::make_unique<SPService>());
        waitForTask(f.prefs().init());
        QCOMPARE(f.prefs().getSettingJson(), std::optional<Json>(formRecord()));
    }

    void aFormRecordThatCannotMoveStaysWhereItIs() {
        // Losing the staff's connection settings would be worse than one more start in clear.
        TestWorld registry;
        registry.withScratchFolders();
        // Reads report nothing stored and writes fail, so the move breaks off at the point where
        // the record should be saved.
        class LockedKeyring : public SecureStorage {
        public:
            QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
            QCoro::Task<void> write(QString, QString) override {
                // The co_return after the throw is never reached, but it makes the function a
                // coroutine: the exception is kept in the task and surfaces when that is awaited,
                // not at the call itself.
                throw AppError(QStringLiteral("keyring locked"));
                co_return;
            }
        };
        GVariables::install<SecureStorage>(std::make_unique<LockedKeyring>());
        SPService& sp = GVariables::spService();
        {
            QSettings old(sp.filePath(), QSettings::IniFormat);
            old.setValue(QStringLiteral("settingsJsonString"), JsonRead::dump(formRecord()));
        }
        // ignoreMessage() also acts as a check, as Qt Test fails the test if the message never
        // comes. It has to be set up before the call that logs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be moved.*keyring locked")));
        waitForTask(sp.init());
        QCOMPARE(sp.getSettingJson(), std::optional<Json>(formRecord()));
        // The record is usable in this session and its plain entry is still there, so a later
        // start can find it again.
        QVERIFY(sp.value(QStringLiteral("settingsJsonString")).isValid());
    }

    void anUnreadableFormRecordCountsAsAbsent() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        // The text bypasses setSettingsJson(), which takes a Json value and so could not store
        // this, and it must be in place before init().
        waitForTask(f.secure->write(SecureStorage::settingsJsonKey, QStringLiteral("not json")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is not JSON; it counts as absent")));
        waitForTask(f.prefs().init());
        QVERIFY(!f.prefs().getSettingJson());
    }

    void clearAllLeavesNothingBehind() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        waitForTask(f.prefs().init());
        QVERIFY(waitForTask(f.prefs().setMasterUserId(7)));
        QVERIFY(waitForTask(f.prefs().setLicenseEmail(QStringLiteral("a@b.test"))));
        QVERIFY(waitForTask(f.prefs().setIdleTime(5)));
        waitForTask(f.prefs().setSettingsJson(formRecord()));

        QVERIFY(waitForTask(f.prefs().clearAll()));
        QVERIFY(!f.prefs().getSettingJson());
        // Back from the stored 5 to the default 1.
        QCOMPARE(f.prefs().getIdleTime(), 1);
        QVERIFY(!waitForTask(f.secure->read(SecureStorage::settingsJsonKey)));
        // Looks at the file itself: an empty key list also rules out leftovers that no getter
        // would show.
        QSettings file(f.prefs().filePath(), QSettings::IniFormat);
        QCOMPARE(file.allKeys(), QStringList());

        // A new instance shows that nothing cleared comes back from disk.
        GVariables::install<SPService>(std::make_unique<SPService>());
        waitForTask(f.prefs().init());
        QVERIFY(!f.prefs().getSettingJson());
        QCOMPARE(f.prefs().getMasterUserId(), std::nullopt);
    }

    void aStoredValueOfTheWrongFormFailsItsRead_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("idle time not a number") << QStringLiteral("idleTime") << QStringLiteral("soon");
        // A parser that stops at the first bad character would take this as 12; the whole text has
        // to be a number.
        QTest::newRow("account id not a number") << QStringLiteral("masterUserId") << QStringLiteral("12a");
        QTest::newRow("log status not a boolean") << QStringLiteral("logStatus") << QStringLiteral("maybe");
        QTest::newRow("printer not JSON") << QStringLiteral("usbPrinterDevice") << QStringLiteral("{broken");
        // This row and the next are valid JSON of the wrong shape, an object lacking the name and
        // a list in place of an object, so parsing alone does not catch them.
        QTest::newRow("printer without a name") << QStringLiteral("usbPrinterDevice") << QStringLiteral(R"({"vendorId":"1"})");
        QTest::newRow("language model a list") << QStringLiteral("languageModel") << QStringLiteral("[1]");
    }
    void aStoredValueOfTheWrongFormFailsItsRead() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TestWorld registry;
        registry.withScratchFolders();
        // Finds no secret for any key, so init() can run without a keyring.
        class NoSecrets : public SecureStorage {
        public:
            QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
        };
        GVariables::install<SecureStorage>(std::make_unique<NoSecrets>());
        SPService& sp = GVariables::spService();
        waitForTask(sp.init());
        // Stores the raw text under the key, past the typed setters, which would not accept such
        // values.
        QVERIFY(sp.setValue(key, stored));
        // Picks the getter that belongs to the row's key. The last branch takes whatever is left,
        // so a row with a new key needs its own branch or it would test the language model
        // instead.
        const auto readIt = [&] {
            if (key == QLatin1String("idleTime")) sp.getIdleTime();
            else if (key == QLatin1String("masterUserId")) sp.getMasterUserId();
            else if (key == QLatin1String("logStatus")) sp.getLogStatus();
            else if (key == QLatin1String("usbPrinterDevice")) sp.getUsbPrinterDevice();
            else sp.getLanguageModel();
        };
        QVERIFY_THROWS_EXCEPTION(AppError, readIt());
    }

    // Qt reads a line without "=" as damage and, from then on, fails every write of that store
    // though it makes it: the kiosk would take each setting it saves as not saved.
    void aFileWithALineThatDoesNotReadKeepsWhatReadsAndTakesWritesAgain() {
        REQUIRE_PRIVATE_KEYRING();
        StorageFixture f;
        const QString path = f.prefs().filePath();
        // QFile creates a missing file but not a missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The damaged line stands between two good ones, so the test also shows that reading
            // goes on after it: masterUserId and licenseEmail are the 2 preferences named in the
            // warning.
            file.write("[General]\nmasterUserId=4\nhalf a line\nlicenseEmail=owner@example.test\n");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("held lines that do not read; they are left out, the 2 preferences")));
        waitForTask(f.prefs().init());
        QCOMPARE(f.prefs().getMasterUserId(), std::optional<qint64>(4));
        QCOMPARE(f.prefs().getLicenseEmail(), std::optional<QString>(QStringLiteral("owner@example.test")));
        // The result matters here as much as the value: it must report success although the file
        // was damaged when init() met it.
        QVERIFY(waitForTask(f.prefs().setMasterUserId(5)));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("half a line"));
        GVariables::install<SPService>(std::make_unique<SPService>());
        waitForTask(f.prefs().init());
        QCOMPARE(f.prefs().getMasterUserId(), std::optional<qint64>(5));
    }

    // The log status has a default of true, so without the exception a forgotten init() would look
    // like a normal answer.
    void aReadBeforeInitFails() {
        TestWorld registry;
        registry.withScratchFolders();
        QVERIFY_THROWS_EXCEPTION(AppError, GVariables::spService().getLogStatus());
    }
};

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file;
// without it the meta-object code would be missing at link time.
KIOSK_TEST(PreferencesTest)
#include "tst_preferences.moc"
