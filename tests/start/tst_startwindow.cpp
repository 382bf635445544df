#include "StartFixture.h"
#include "TestMain.h"
#include "app/KioskShell.h"
#include "app/RootView.h"
#include "app/StartupSmoke.h"

#include <QSignalSpy>

// The kiosk's window as the start-up opens it over a synchronised kiosk, through the real shell
// offscreen: it is shown with the first page the start opens, so its first frame is the attract
// screen and the splash page is never drawn; a start that takes longer than the window waits
// shows the splash screen until then.
class StartWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFirstFrameShowsTheFirstPageOpened_data() {
        QTest::addColumn<int>("keyringDelayMs");
        QTest::addColumn<int>("splashDelayMs");
        QTest::addColumn<QString>("firstPage");
        QTest::newRow("a start within the wait") << 0 << 20000 << QStringLiteral("HomeAdsView");
        QTest::newRow("a start longer than the wait") << 3000 << 100 << QStringLiteral("SplashScreen");
    }
    void theFirstFrameShowsTheFirstPageOpened() {
        QFETCH(int, keyringDelayMs);
        QFETCH(int, splashDelayMs);
        QFETCH(QString, firstPage);
        StartFixture f;
        f.synchronise();
        f.saveConnection();
        f.cache.standardMenu();
        f.storeAds({f.cache.picture(QStringLiteral("wide"), Qt::darkBlue, QSize(320, 180)),
                    f.cache.picture(QStringLiteral("tall"), Qt::darkRed, QSize(180, 320))});
        f.secure->readDelayMs = keyringDelayMs;

        WindowsMain root;
        KioskShell shell(root);
        shell.splashDelayMs = splashDelayMs;
        StartupSmoke smoke;
        smoke.finish = [](int) {};
        QString shownWith, drawnWith;
        connect(&smoke, &StartupSmoke::firstPageDrawn, this, [&drawnWith] { drawnWith = StartFixture::stack().join(u','); });
        QString error;
        QVERIFY2(shell.open(&error, &smoke), qPrintable(error));
        QVERIFY(!shell.window()->isVisible());
        connect(shell.window(), &QWindow::visibleChanged, this, [&shownWith](bool visible) {
            if (visible && shownWith.isEmpty()) shownWith = StartFixture::stack().join(u',');
        });

        QTRY_VERIFY(!drawnWith.isEmpty());
        QCOMPARE(shownWith, firstPage);
        QCOMPARE(drawnWith, firstPage);
        // Either way the start ends on the attract screen.
        QTRY_COMPARE(StartFixture::stack(), QStringList{QStringLiteral("HomeAdsView")});
        QVERIFY(shell.window()->isVisible());
    }
};

KIOSK_TEST(StartWindowTest)
#include "tst_startwindow.moc"
