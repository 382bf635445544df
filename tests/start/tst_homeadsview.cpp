#include "StartFixture.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "ui/KioskScreens.h"

#include <QElapsedTimer>

namespace {

Ads adWith(qint64 id, const QString& savedPath) {
    Ads ad;
    ad.id = id;
    if (!savedPath.isEmpty()) ad.savedPath = savedPath;
    return ad;
}

}  // namespace

// The attract screen's carousel in the real root window offscreen: its slides, the
// placeholder, the endless auto-play, the hold a second after it opens, and the tap target.
class HomeAdsViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApplicationProvider::instance().registerAll();
        KioskScreens::registerTypes(&m_root);
    }

    void aSlideWithoutAPictureShowsThePlaceholder() {
        StartFixture f;
        const QString picture = f.cache.picture(QStringLiteral("burger"), Qt::darkGreen, QSize(192, 108));
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView(
            {adWith(1, picture), adWith(2, f.cache.folder.filePath(QStringLiteral("gone.png"))), adWith(3, QString())}));
        QTRY_VERIFY(w.item(QStringLiteral("adSlide0")));
        QQuickItem* first = w.item(QStringLiteral("adSlide0"));
        QCOMPARE(first->width(), 1920.0);
        QCOMPARE(first->height(), 1080.0);
        QTRY_VERIFY(!first->property("showsPlaceholder").toBool());
        // The neighbours are built too: the one after, and the last before the first.
        QTRY_VERIFY(w.item(QStringLiteral("adSlide1")));
        QTRY_VERIFY(w.item(QStringLiteral("adSlide1"))->property("showsPlaceholder").toBool());
        QTRY_VERIFY(w.item(QStringLiteral("adSlide2")));
        QVERIFY(w.item(QStringLiteral("adSlide2"))->property("showsPlaceholder").toBool());
        QVERIFY(!w.item(QStringLiteral("adsPlaceholder")));
    }

    void theCarouselPlaysOnAndStartsAgainAfterTheLast() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({adWith(1, QString()), adWith(2, QString()), adWith(3, QString())}));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        w.item(QStringLiteral("homeAdsView"))->setProperty("autoPlayMs", 1000);
        QQuickItem* carousel = w.item(QStringLiteral("adsCarousel"));
        QCOMPARE(carousel->property("currentIndex").toInt(), 0);
        // The next slide waits at the right, the last at the left.
        QTRY_VERIFY(w.item(QStringLiteral("adSlide2")));
        QCOMPARE(w.item(QStringLiteral("adSlide0"))->x(), 0.0);
        QCOMPARE(w.item(QStringLiteral("adSlide1"))->x(), 1080.0);
        QCOMPARE(w.item(QStringLiteral("adSlide2"))->x(), -1080.0);
        QList<int> seen;
        QObject::connect(carousel, SIGNAL(currentIndexChanged()), this, SLOT(noteIndex()));
        m_seen = &seen;
        m_carousel = carousel;
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, 6000);
        QCOMPARE(seen, (QList<int>{1, 2, 0}));
        // Each step lands on a whole slide.
        QTRY_COMPARE(carousel->property("offset").toDouble(), std::round(carousel->property("offset").toDouble()));
        m_seen = nullptr;
    }

    void oneSlideOrNoneStaysPut_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("one advertisement") << 1;
        QTest::newRow("none") << 0;
    }
    void oneSlideOrNoneStaysPut() {
        QFETCH(int, count);
        StartFixture f;
        f.saveConnection();
        f.synchronise();
        StartWindow w;
        QVERIFY(w.ready());
        QList<Ads> ads;
        if (count == 1) ads.append(adWith(1, QString()));
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView(ads));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        w.item(QStringLiteral("homeAdsView"))->setProperty("autoPlayMs", 100);
        QTest::qWait(400);
        QQuickItem* carousel = w.item(QStringLiteral("adsCarousel"));
        QCOMPARE(carousel->property("count").toInt(), count);
        QCOMPARE(carousel->property("offset").toDouble(), 0.0);
        QCOMPARE(w.item(QStringLiteral("adsPlaceholder")) != nullptr, count == 0);
        // The whole screen is still the tap that starts an order.
        QVERIFY(w.tap(QStringLiteral("homeAdsView")));
        QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/api/helper")).size(), 1);
    }

    void theScreenHoldsTheCountdownASecondAfterItOpens() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.settings().setInAdOrHome(false);
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        QTest::qWait(500);
        // A loaded machine may wake late; only a look taken within the second counts.
        if (sinceOpen.elapsed() < 1000) QVERIFY(!f.settings().inAdOrHome());
        QTRY_VERIFY_WITH_TIMEOUT(f.settings().inAdOrHome(), 1500);
    }

    void aScreenGoneWithinItsSecondHoldsNothing() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.settings().setInAdOrHome(false);
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        f.navigator().openAndRemoveOthers(KioskScreens::mainScreen());
        QTest::qWait(1300);
        QVERIFY(!f.settings().inAdOrHome());
    }

public Q_SLOTS:
    void noteIndex() {
        if (m_seen && m_carousel) m_seen->append(m_carousel->property("currentIndex").toInt());
    }

private:
    WindowsMain m_root;
    QList<int>* m_seen = nullptr;
    QQuickItem* m_carousel = nullptr;
};

KIOSK_TEST(HomeAdsViewTest)
#include "tst_homeadsview.moc"
