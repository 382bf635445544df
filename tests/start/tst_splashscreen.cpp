#include "StartFixture.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "platform/PlatformProfile.h"
#include "app/RootView.h"
#include "db/DatabaseHelper.h"
#include "core/SaleJournal.h"
#include "ui/DialogService.h"
#include "ui/KioskScreens.h"
#include "ui/SplashViewModel.h"
#include "ui/TerminalConnectionCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QStringList preferenceKeys() {
    QSettings file(GVariables::spService().filePath(), QSettings::IniFormat);
    return file.allKeys();
}

int rowsOf(const QString& which) {
    Database& db = *waitForTask(GVariables::dbHelper().getDatabase());
    if (which == QLatin1String("settings")) return int(db.select(db.settingsTable()).size());
    return int(db.select(db.categoriesTable()).size());
}

}  // namespace

// The splash screen as the kiosk opens it, through the real root window offscreen: its first
// sequence (the tablet size check, the update check, the local state and the only page) and its
// second (the stored records wiped without settings, then the message-server check).
class SplashScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }
    void cleanup() { setPlatformProfile(PlatformProfile::Desktop); }

    void aFreshKioskGoesToFirstSetupWithTheStoresEmptied() {
        StartFixture f;
        // What an earlier installation may have left.
        QVERIFY(GVariables::spService().setValue(QStringLiteral("idleTime"), 3));
        QVERIFY(waitForTask(GVariables::spService().setUserAvailable()));
        f.secure->records.insert(QStringLiteral("tokenModel"), QStringLiteral(R"({"access_token":"old"})"));
        f.cache.standardMenu();
        StartWindow w;
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QTRY_VERIFY(w.item(QStringLiteral("settingsScreen")));
        QCOMPARE(w.item(QStringLiteral("settingsScreen"))->property("firstSetup").toBool(), true);
        QCOMPARE(w.item(QStringLiteral("settingsScreen"))->property("closable").toBool(), false);
        QCOMPARE(rowsOf(QStringLiteral("categories")), 0);
        QTRY_VERIFY(preferenceKeys().isEmpty());
        QVERIFY(f.secure->records.isEmpty());
        QVERIFY(!f.settings().settingsModel());
        // The update check asked once and found this version current: nothing to show.
        QTRY_COMPARE(f.updates.requests().size(), 1);
        // Until the form is saved the check sends nothing, but it runs for the rest of the run.
        QVERIFY(GVariables::terminalConnectionCheck().timerRunning());
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY2(f.log().events.isEmpty(), qPrintable(describe(f.log())));
    }

    void settingsWithoutAnAccountIdEmptyTheTablesFirst() {
        StartFixture f;
        waitForTask(GVariables::dbHelper().updateSettings(SettingsModel{}));
        f.cache.standardMenu();
        StartWindow w;
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QCOMPARE(rowsOf(QStringLiteral("settings")), 0);
        QCOMPARE(rowsOf(QStringLiteral("categories")), 0);
    }

    void aSynchronisedKioskShowsTheAdvertisementsThatFitTheScreen() {
        StartFixture f;
        f.synchronise();
        f.saveConnection();
        f.cache.standardMenu();
        const QString wide = f.cache.picture(QStringLiteral("wide"), Qt::darkBlue, QSize(320, 180));
        const QString tall = f.cache.picture(QStringLiteral("tall"), Qt::darkRed, QSize(180, 320));
        f.storeAds({tall, wide, QString()});
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        const QVariantList ads = StartFixture::top()->properties().value(QStringLiteral("ads")).toList();
        QCOMPARE(ads.size(), 1);
        QCOMPARE(ads.first().toMap().value(QStringLiteral("savedPath")).toString(), wide);
        // The settings state holds the settings and the device record; the records stay.
        QVERIFY(f.settings().settingsModel());
        QVERIFY(f.settings().deviceInfo());
        QVERIFY(f.secure->records.contains(QStringLiteral("terminalModel")));
        // The check probed the stored connection at once.
        QTRY_COMPARE(f.probes(), 1);
        QTRY_VERIFY(f.settings().isConnectedToTerminal());
        // The attract screen holds the idle countdown a second after it opened.
        QTRY_VERIFY(f.settings().inAdOrHome());
    }

    // A sale the last run left unsettled (here a cash sale, begun when the kiosk stopped) is
    // settled before the attract screen takes the next customer.
    void aSaleAStopCutShortIsSettledBeforeTheAttractScreen() {
        StartFixture f;
        f.synchronise();
        f.saveConnection();
        f.cache.standardMenu();
        {
            SaleJournal earlierRun(f.world.journal().path());
            SaleOrder order;
            order.total = 2.0;
            earlierRun.begin(order, 0);
        }
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        int settledWhenShown = -1;
        QObject watcher;
        QObject::connect(&f.navigator(), &NavigationService::depthChanged, &watcher, [&] {
            if (settledWhenShown < 0 && StartFixture::stack() == QStringList{QStringLiteral("HomeAdsView")})
                settledWhenShown = int(f.log().eventsWithStage(QStringLiteral("Sale Ended By A Stop")).size());
        });

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QCOMPARE(settledWhenShown, 1);
        QVERIFY(f.world.journal().sales().empty());
    }

    void everyStartRunsTheCheckOnceMoreButKeepsOneTimer() {
        StartFixture f;
        f.synchronise();
        f.saveConnection();
        TerminalConnectionCheck& check = GVariables::terminalConnectionCheck();
        check.intervalMs = 150;
        StartWindow w;
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QTRY_COMPARE(f.probes(), 1);
        // As after a full synchronisation: the kiosk starts again from the splash screen.
        f.navigator().openAndRemoveOthers(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        const int before = f.probes();
        QElapsedTimer watched;
        watched.start();
        // One timer of 150 ms: a probe an interval at most, never the two of two timers. A busy
        // machine only makes the probes fewer.
        QTRY_VERIFY(f.probes() - before >= 5);
        const int during = f.probes() - before;
        const qint64 intervals = watched.elapsed() / check.intervalMs;
        QVERIFY2(during <= intervals + 2, qPrintable(QStringLiteral("%1 probes in %2 intervals").arg(during).arg(intervals)));
        QVERIFY(check.timerRunning());
    }

    void onATabletTheSizeBlockComesAfter200msAndStaysOnTop_data() {
        QTest::addColumn<int>("readDelayMs");  // how long the stored records take to read
        QTest::newRow("first page before the block") << 0;
        QTest::newRow("block before the first page") << 500;
    }
    void onATabletTheSizeBlockComesAfter200msAndStaysOnTop() {
        QFETCH(int, readDelayMs);
        StartFixture f;
        f.synchronise();
        setPlatformProfile(PlatformProfile::Tablet);
        GVariables::dialogService().screenDiagonalInches = [] { return 6.0; };
        StartWindow w;
        QVERIFY(w.ready());
        f.secure->readDelayMs = readDelayMs;

        QElapsedTimer sinceOpen;
        sinceOpen.start();
        f.navigator().open(KioskScreens::startUpScreen());
        QTest::qWait(120);
        // A loaded machine may wake late; only a look taken before the delay ran out counts.
        if (sinceOpen.elapsed() < SplashViewModel::tabletCheckDelayMs)
            QVERIFY(!StartFixture::stack().contains(QStringLiteral("TabletSizeDialog")));
        QTRY_VERIFY(StartFixture::stack().contains(QStringLiteral("HomeAdsView")));
        QTRY_COMPARE(StartFixture::stack().last(), QStringLiteral("TabletSizeDialog"));
        QTest::qWait(readDelayMs + 100);  // past the slow read: nothing replaces the dialog
        QVERIFY2(StartFixture::stack() == (QStringList{QStringLiteral("HomeAdsView"), QStringLiteral("TabletSizeDialog")}), qPrintable(describe(f.log())));
        QVERIFY(w.item(QStringLiteral("tabletSizeBox")));
        // It cannot be dismissed.
        StartFixture::top()->dismiss();
        QCOMPARE(StartFixture::stack().last(), QStringLiteral("TabletSizeDialog"));
    }

    void theDesktopRulesAndALargeTabletAreNotBlocked_data() {
        QTest::addColumn<bool>("tablet");
        QTest::newRow("desktop, small screen") << false;
        QTest::newRow("tablet of 10 inches") << true;
    }
    void theDesktopRulesAndALargeTabletAreNotBlocked() {
        QFETCH(bool, tablet);
        StartFixture f;
        f.synchronise();
        if (tablet) setPlatformProfile(PlatformProfile::Tablet);
        GVariables::dialogService().screenDiagonalInches = [tablet] { return tablet ? 10.0 : 5.0; };
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QTest::qWait(400);  // past the tablet check: no dialog comes
        QVERIFY2(StartFixture::stack() == QStringList{QStringLiteral("HomeAdsView")}, qPrintable(describe(f.log())));
    }

    void aFailingStepIsLoggedAndShownWithARetry() {
        StartFixture f;
        f.synchronise();
        f.secure->failReads = true;
        StartWindow w;
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), (QStringList{QStringLiteral("SplashScreen"), QStringLiteral("MessageDialog")}));
        QCOMPARE(StartFixture::topText("message"), QStringLiteral("The keyring is locked"));
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Splash Screen")).size(), 1);
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Splash Screen")).first().error, std::optional(QStringLiteral("The keyring is locked")));
        // Held meanwhile, and a tap outside does nothing.
        QVERIFY(f.settings().inAdOrHome());
        StartFixture::top()->dismiss();
        QCOMPARE(StartFixture::stack().size(), 2);

        // Retried while the keyring is still locked: the same again.
        QTRY_VERIFY(w.item(QStringLiteral("retryButton")));
        QVERIFY(w.tap(QStringLiteral("retryButton")));
        QTRY_COMPARE(f.log().eventsWithStage(QStringLiteral("Splash Screen")).size(), 2);
        QTRY_COMPARE(StartFixture::stack(), (QStringList{QStringLiteral("SplashScreen"), QStringLiteral("MessageDialog")}));

        f.secure->failReads = false;
        QTRY_VERIFY(w.item(QStringLiteral("retryButton")));
        QVERIFY(w.tap(QStringLiteral("retryButton")));
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QCOMPARE(f.log().eventsWithStage(QStringLiteral("Splash Screen")).size(), 2);
    }

    // The old fault: a cache of another schema version was moved aside, and the empty one in
    // its place, without a settings row, made the start wipe the secure records and the
    // preferences as for a first setup; the staff had to enrol the kiosk again. Now the kiosk
    // stays enrolled, opens the settings screen behind the staff PIN and says why in the log, at
    // this start and at the next ones, until the settings are in the cache again.
    void aCacheOfAnotherVersionKeepsTheKioskEnrolled() {
        StartFixture f;
        f.synchronise();
        f.saveConnection();
        QVERIFY(GVariables::spService().setValue(QStringLiteral("idleTime"), 3));
        const QMap<QString, QString> records = f.secure->records;
        const QStringList preferences = preferenceKeys();
        // The kiosk updated: the cache its old version left has a schema of another version.
        const QString path = QDir(f.world.documents()).filePath(QStringLiteral("db.sqlite"));
        f.world.install<DatabaseHelper>(std::make_unique<DatabaseHelper>(f.world.documents()));
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-cache"));
            probe.setDatabaseName(path);
            QVERIFY(probe.open());
            QSqlQuery query(probe);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 3;")));
            probe.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign-cache"));
        StartWindow w;
        QVERIFY(w.ready());

        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QTRY_VERIFY(w.item(QStringLiteral("settingsScreen")));
        // Not a first setup: closing the kiosk from here asks for the staff PIN.
        QCOMPARE(w.item(QStringLiteral("settingsScreen"))->property("firstSetup").toBool(), false);
        QVERIFY(QFile::exists(path + QStringLiteral(".version-3")));
        QCOMPARE(rowsOf(QStringLiteral("settings")), 0);
        // The second sequence (the records wiped without settings) has run as well.
        QTRY_VERIFY(GVariables::terminalConnectionCheck().timerRunning());
        QCOMPARE(f.secure->records, records);
        for (const QString& key : preferences) QVERIFY2(preferenceKeys().contains(key), qPrintable(key));
        QCOMPARE(GVariables::spService().getReplacedDatabase(), std::optional<QString>(path + QStringLiteral(".version-3")));
        const QList<LogModel> told = f.log().eventsWithStage(DatabaseHelper::replacedStage);
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().error && told.first().error->contains(path + QStringLiteral(".version-3")), qPrintable(describe(f.log())));
        QVERIFY2(told.last().description.contains(QLatin1String("the secure records and preferences are kept")), qPrintable(told.last().description));

        // The next start, before any synchronisation: still enrolled.
        f.world.install<DatabaseHelper>(std::make_unique<DatabaseHelper>(f.world.documents()));
        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(f.log().eventsWithStage(DatabaseHelper::replacedStage).size(), 3);
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("SettingsScreen")});
        QTest::qWait(100);
        QCOMPARE(f.secure->records, records);

        // Once the settings are back in the cache, the kiosk starts as any synchronised one and
        // forgets the replaced cache: an empty cache later is a first setup again.
        f.synchronise();
        f.navigator().open(KioskScreens::startUpScreen());
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QVERIFY(!GVariables::spService().getReplacedDatabase());
        QCOMPARE(f.secure->records, records);
    }

    void theSplashPictureAloneStartsNothing() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().open(KioskScreens::splashScreen());
        QTRY_VERIFY(w.item(QStringLiteral("splashScreen")));
        QTest::qWait(300);  // nothing starts later either
        QCOMPARE(StartFixture::stack(), QStringList{QStringLiteral("SplashScreen")});
        QVERIFY(f.updates.requests().isEmpty());
        QVERIFY(!GVariables::terminalConnectionCheck().timerRunning());
    }

private:
    WindowsMain m_root;
};

KIOSK_TEST(SplashScreenTest)
#include "tst_splashscreen.moc"
