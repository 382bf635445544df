/*
 * Runs the update check end to end against a scripted server on loopback and looks at what it
 * would have done to the machine. A case builds an UpdateWorld, scripts the manifest reply, sets
 * the application's own version and only then runs the check. The outcome is read from the
 * returned failure text, the recorded program starts, the recorded exit codes and the depth of the
 * navigation stack. Nothing is started and no process ends, because both effects go to recorders.
 * The version comparison is a static function and is tested without a world.
 */
#include "LoopbackHttpServer.h"
#include "RecordingLogService.h"
#include "TestWorld.h"
#include "TestMain.h"
#include "core/Functions.h"
#include "core/GVariables.h"
#include "core/NavigationService.h"
#include "backend/SettingServices.h"
#include "platform/ProcessLauncher.h"
#include "util/AppError.h"
#include "util/WaitForTask.h"

#include <QCoreApplication>
#include <QTest>

namespace {

const QString manifestPath = QStringLiteral("/plomet_releases/version/version.json");

// Records what would have been started, starting nothing.
class RecordingLauncher : public ProcessLauncher {
public:
    // Notes the call before answering, so a refused start still counts as an attempt: with
    // startSucceeds false, starts has one entry and the caller gets false.
    bool startDetached(const QString& program, const QStringList& arguments) override {
        starts.append({program, arguments});
        return startSucceeds;
    }
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> starts;
    bool startSucceeds = true;
};

// The update server on loopback, a recording launcher and a process end that only records.
struct UpdateWorld {
    // Declared first, so it is built before the other members and destroyed after them; log is
    // taken from it.
    TestWorld world;
    RecordingLogService* log = nullptr;
    // Owned by the update check, which receives it through a unique_ptr. The pointer is good only
    // while the check keeps that launcher.
    RecordingLauncher* launcher = nullptr;
    LoopbackHttpServer server;
    // Exit codes handed to the process ender, in order. Empty means the application would have
    // gone on running.
    QList<int> exits;

    // The steps build on each other: folders and log first, then the server listens before its
    // address is read into the settings, and last the launcher, the exit and the first page are
    // set up.
    UpdateWorld() {
        log = &world.withScratchFolders().withLog().log();
        server.listen();
        world.withSettings({{QStringLiteral("update/baseUrl"), server.url().toString()}});
        // Captures this, so the ender may be called only while this world lives.
        GVariables::functions().processEnder = [this](int code) { exits.append(code); };
        KioskUpdateCheck& check = GVariables::settingServices().updateCheck;
        auto recorder = std::make_unique<RecordingLauncher>();
        // Taken before the move below, which leaves recorder empty.
        launcher = recorder.get();
        check.launcher = std::move(recorder);
        // The cases compare exits right after the check returns, without waiting, so the pause
        // before the exit is taken out.
        check.exitDelay = std::chrono::milliseconds(0);
        // One open page gives the stack a depth of 1; a dialog raised by the check then shows as
        // 2.
        RouteSpec page;
        page.source = QUrl(QStringLiteral("qrc:/settings"));
        GVariables::navigator().open(page);
    }
    // Fixes the running application's version. The string is captured by value, because the check
    // calls the function later, when the argument may be gone.
    void own(const QString& version) {
        GVariables::settingServices().updateCheck.applicationVersion = [version] { return version; };
    }
    // The failure's text, or empty when the check completed.
    QString check(bool showDialog) {
        try {
            waitForTask(GVariables::settingServices().checkKioskVersion(showDialog));
        } catch (const std::exception& e) {
            const QString text = AppError::textOf(e);
            // An exception without text must not look like success, since the cases take an empty
            // result as a completed check.
            return text.isEmpty() ? QStringLiteral("(empty error)") : text;
        }
        return {};
    }
    int routes() const { return GVariables::navigator().depth(); }
};

}  // namespace

// The update check against a manifest on loopback.
class UpdateCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Versions are compared number by number from the left: 1.0.9 against 1.0.12 is decided by 9 <
    // 12, where a comparison as text would put 9 after 1.
    void theVersionComparison_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");  // -1 older, 0 same, 1 newer; 2 a clear error
        QTest::newRow("a later last number") << "1.0.9" << "1.0.12" << -1;
        // Joined, the digits would read 1100 and 200 and give the opposite answer; the first
        // numbers, 1 < 2, decide.
        QTest::newRow("number by number, not joined digits") << "1.10.0" << "2.0.0" << -1;
        QTest::newRow("two digits after one") << "1.10.0" << "1.9.9" << 1;
        QTest::newRow("a missing number counts as 0") << "1.2" << "1.2.0" << 0;
        QTest::newRow("longer and newer") << "1.2" << "1.2.0.1" << -1;
        QTest::newRow("no points") << "7" << "7.0" << 0;
        QTest::newRow("leading zeros") << "0.0.9" << "0.0.09" << 0;
        QTest::newRow("equal") << "3.1.4" << "3.1.4" << 0;
        // From this row on order is 2, which is a marker and not a result: the comparison has to
        // raise an error.
        QTest::newRow("letters") << "1.2.a" << "1.0" << 2;
        QTest::newRow("a sign") << "-1.0" << "1.0" << 2;
        QTest::newRow("a build suffix") << "1.0.0+5" << "1.0" << 2;
        QTest::newRow("blank") << " 1.0" << "1.0" << 2;
        QTest::newRow("an empty number") << "1..0" << "1.0" << 2;
        QTest::newRow("a trailing point") << "1.0." << "1.0" << 2;
        QTest::newRow("only points") << ".." << "1.0" << 2;
        QTest::newRow("empty") << "" << "1.0" << 2;
        // Larger than a 64-bit integer can hold, so it has to be refused and must not wrap round
        // to some other number.
        QTest::newRow("too long for a number") << "99999999999999999999" << "1.0" << 2;
        // The first numbers, 1 < 2, would already decide, yet the letters further on must still
        // raise the error, so both sides have to be read in full.
        QTest::newRow("the other side is checked too") << "1.0" << "2.0.beta" << 2;
    }
    void theVersionComparison() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        if (order != 2) {
            QCOMPARE(KioskUpdateCheck::compareVersions(a, b), order);
            // Swapping the sides must flip the sign, so a row also tests the other direction; 0
            // stays 0.
            QCOMPARE(KioskUpdateCheck::compareVersions(b, a), -order);
            return;
        }
        // Only an AppError is caught. Another exception type would leave the slot and is not
        // accepted as the clear error.
        try {
            KioskUpdateCheck::compareVersions(a, b);
            QFAIL("no error");
        } catch (const AppError& e) {
            QVERIFY2(e.text().contains(QLatin1String("is not a version number")), qPrintable(e.text()));
        }
    }

    void aNewerManifestStartsTheUpdaterAndEndsTheApplication_data() {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QByteArray>("manifest");
        QTest::newRow("1.0.12 over 1.0.9") << "1.0.9" << QByteArray("{\"version\":\"1.0.12\",\"path\":\"x\"}");
        QTest::newRow("2.0.0 over 1.10.0") << "1.10.0" << QByteArray("{\"version\":\"2.0.0\"}");
        // The path is text from the server and must have no influence on what is started, so the
        // expected program is the same for the three rows.
        QTest::newRow("the manifest's path never names the program")
            << "1.0.0" << QByteArray("{\"version\":\"1.0.1\",\"path\":\"/bin/sh -c reboot\"}");
    }
    // An update is one GET, one start and one exit with code 0, in a check that reports no
    // failure.
    void aNewerManifestStartsTheUpdaterAndEndsTheApplication() {
        QFETCH(QString, own);
        QFETCH(QByteArray, manifest);
        UpdateWorld world;
        world.server.script(manifestPath, HttpReply::json(manifest));
        world.own(own);
        QCOMPARE(world.check(true), QString());
        QCOMPARE(world.server.requestsTo(manifestPath).size(), 1);
        QCOMPARE(world.server.requestsTo(manifestPath).constFirst().method, QByteArray("GET"));
        QCOMPARE(world.launcher->starts.size(), 1);
        // Built from the application's own folder, so the working directory plays no part.
        QCOMPARE(world.launcher->starts.constFirst().program,
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Plomet Updater/kiosk_updater.exe"));
        // The blanks around the word are part of the one argument and have to be passed on
        // unchanged.
        QCOMPARE(world.launcher->starts.constFirst().arguments, QStringList{QStringLiteral(" start ")});
        QCOMPARE(world.exits, QList<int>{0});
        QCOMPARE(world.routes(), 1);  // no up-to-date dialog
    }

    void theUpdaterComesFromTheSetting() {
        UpdateWorld world;
        // A relative program is resolved against the application's folder. The setting is in place
        // before the check runs.
        world.world.withSettings({{QStringLiteral("update/updaterProgram"), QStringLiteral("updater/run-update")}});
        world.server.script(manifestPath, HttpReply::json("{\"version\":\"3.0.0\"}"));
        world.own(QStringLiteral("2.9.9"));
        QCOMPARE(world.check(false), QString());
        QCOMPARE(world.launcher->starts.constFirst().program, QCoreApplication::applicationDirPath() + QStringLiteral("/updater/run-update"));
        QCOMPARE(world.exits, QList<int>{0});
    }

    // On a machine without the updater every start would otherwise end the kiosk.
    void withoutAStartedUpdaterTheKioskKeepsRunning() {
        UpdateWorld world;
        world.server.script(manifestPath, HttpReply::json("{\"version\":\"3.0.0\"}"));
        world.own(QStringLiteral("2.9.9"));
        // The start is attempted and refused, which must turn the outcome from an exit into an
        // error.
        world.launcher->startSucceeds = false;
        const QString failure = world.check(true);
        QVERIFY2(failure.contains(QLatin1String("3.0.0")) && failure.contains(QLatin1String("could not be started")), qPrintable(failure));
        QCOMPARE(world.launcher->starts.size(), 1);
        QVERIFY(world.exits.isEmpty());
        QCOMPARE(world.routes(), 1);  // no up-to-date dialog: the caller shows the failure
        // Unlike a bad manifest, which leaves the log untouched, a failed start writes one event
        // of its own, with the updater's path in its error.
        const QList<LogModel> events = world.log->eventsWithStage(QStringLiteral("Start Updater"));
        QCOMPARE(events.size(), 1);
        QVERIFY(events.constFirst().error.value_or(QString()).contains(KioskUpdateCheck::updaterProgram()));
    }

    void aSilentUpdateServerFailsWithinTheTimeLimit() {
        UpdateWorld world;
        world.own(QStringLiteral("1.0.0"));
        // The default is compared before it is shortened, so the real limit is covered without
        // waiting half a minute.
        QCOMPARE(GVariables::settingServices().updateCheck.manifestTimeOut, std::chrono::milliseconds(30000));
        GVariables::settingServices().updateCheck.manifestTimeOut = std::chrono::milliseconds(100);
        HttpReply stall;
        stall.stall = true;
        world.server.script(manifestPath, stall);
        const QString failure = world.check(false);
        QVERIFY2(failure.contains(QLatin1String("TimeoutException")), qPrintable(failure));
        QVERIFY(world.launcher->starts.isEmpty());
        QVERIFY(world.exits.isEmpty());
    }

    void aCurrentApplicationStaysAndOnlySaysSoWhenAsked_data() {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("showDialog");
        QTest::newRow("equal, asked") << "1.2.3" << QByteArray("{\"version\":\"1.2.3\"}") << true;
        QTest::newRow("equal, quiet") << "1.2.3" << QByteArray("{\"version\":\"1.2.3\"}") << false;
        // 1.2.3 comes before 1.2.4, so an older manifest must not lead to a downgrade; it is
        // answered like an equal one.
        QTest::newRow("older manifest") << "1.2.4" << QByteArray("{\"version\":\"1.2.3\"}") << true;
        QTest::newRow("no version counts as 1") << "1" << QByteArray("{\"path\":\"p\"}") << true;
        // 1 against 1.0.0: the missing numbers count as 0, so the two are equal and no update
        // starts.
        QTest::newRow("null version counts as 1") << "1.0.0" << QByteArray("{\"version\":null}") << false;
    }
    void aCurrentApplicationStaysAndOnlySaysSoWhenAsked() {
        QFETCH(QString, own);
        QFETCH(QByteArray, manifest);
        QFETCH(bool, showDialog);
        UpdateWorld world;
        world.server.script(manifestPath, HttpReply::json(manifest));
        world.own(own);
        QCOMPARE(world.check(showDialog), QString());
        QVERIFY(world.launcher->starts.isEmpty());
        QVERIFY(world.exits.isEmpty());
        // The dialog is a second route over the page opened by UpdateWorld; a quiet check leaves
        // that page alone.
        QCOMPARE(world.routes(), showDialog ? 2 : 1);
        if (showDialog) {
            RouteHandle* dialog = GVariables::navigator().top();
            QCOMPARE(dialog->properties().value(QStringLiteral("header")).toString(), QStringLiteral("Attention!"));
            QCOMPARE(dialog->properties().value(QStringLiteral("message")).toString(), QStringLiteral("Your app is up to date!"));
            // Answering the dialog takes its route off the stack, so the handle is not used after
            // this.
            dialog->trigger(QStringLiteral("ok"));
            QCOMPARE(world.routes(), 1);
        }
    }

    void aBadManifestFailsTheCheck_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("errorPart");
        // The body offers a newer version on purpose: the status alone has to stop the check, or
        // 9.9.9 would start the updater.
        QTest::newRow("not found") << 404 << QByteArray("{\"version\":\"9.9.9\"}") << "1.0.0" << "Error";
        QTest::newRow("server error") << 500 << QByteArray("oops") << "1.0.0" << "Error";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "1.0.0" << "";
        QTest::newRow("empty body") << 200 << QByteArray() << "1.0.0" << "";
        QTest::newRow("a list") << 200 << QByteArray("[{\"version\":\"9.9.9\"}]") << "1.0.0" << "";
        // A JSON number is not turned into text: 2 is refused, though the string would be a valid
        // and newer version.
        QTest::newRow("version as a number") << 200 << QByteArray("{\"version\":2}") << "1.0.0" << "";
        QTest::newRow("version with letters") << 200 << QByteArray("{\"version\":\"2.0.beta\"}") << "1.0.0" << "2.0.beta";
        // The manifest is good here. The own version can't be compared, so the failure has to name
        // it.
        QTest::newRow("own version not a number") << 200 << QByteArray("{\"version\":\"2.0.0\"}") << "dev" << "dev";
    }
    void aBadManifestFailsTheCheck() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, own);
        QFETCH(QString, errorPart);
        UpdateWorld world;
        world.server.script(manifestPath, HttpReply::json(body, status));
        world.own(own);
        // Asked with the dialog on, so a failure mistaken for an up-to-date answer would show as a
        // second route.
        const QString failure = world.check(true);
        QVERIFY(!failure.isEmpty());
        QVERIFY2(failure.contains(errorPart), qPrintable(failure));
        QVERIFY(world.launcher->starts.isEmpty());
        QVERIFY(world.exits.isEmpty());
        QCOMPARE(world.routes(), 1);
        // The caller logs the failure; the check itself writes nothing.
        QVERIFY(world.log->events.isEmpty());
    }

    // A dropped request must end in an error; it must neither start the updater nor pass for a
    // completed check.
    void anUnreachableServerFailsTheCheck() {
        UpdateWorld world;
        world.own(QStringLiteral("1.0.0"));
        HttpReply drop;
        drop.drop = true;
        world.server.script(manifestPath, drop);
        QVERIFY(!world.check(false).isEmpty());
        QVERIFY(world.launcher->starts.isEmpty());
        QVERIFY(world.exits.isEmpty());
    }
};

KIOSK_TEST(UpdateCheckTest)
#include "tst_updatecheck.moc"
