#include "StartFixture.h"
#include "TestMain.h"
#include "app/ApplicationProvider.h"
#include "app/RootView.h"
#include "ui/AdPictures.h"
#include "ui/HomeAdsViewModel.h"
#include "ui/SavedPictures.h"
#include "ui/KioskScreens.h"

#include <QFile>

#include <QElapsedTimer>
#include <optional>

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
        // Each shows the placeholder picture itself, not a blank slide: the one without a saved
        // picture as much as the one whose file is gone.
        for (const char* name : {"adSlide1", "adSlide2"})
            QTRY_VERIFY(w.item(QLatin1String(name))->property("drawn").toBool());
    }

    // The frame that first shows the attract screen (after the order-done dialog, say) already
    // shows the first slide's picture: no blank slide while it decodes.
    void theFirstFrameShowsTheFirstSlidesPicture() {
        StartFixture f;
        const QString first = f.cache.picture(QStringLiteral("first-frame"), Qt::darkRed, QSize(1600, 900));
        const QString second = f.cache.picture(QStringLiteral("second-frame"), Qt::darkBlue, QSize(1600, 900));
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        std::optional<QString> firstFrame;  // what the first frame with the attract screen drew
        // Before each frame is synchronised the interface thread waits, so the items hold still.
        connect(w.window, &QQuickWindow::beforeSynchronizing, this, [&] {
            if (firstFrame || !w.item(QStringLiteral("homeAdsView"))) return;
            QQuickItem* slide = w.item(QStringLiteral("adSlide0"));
            firstFrame = !slide                                         ? QStringLiteral("no slide")
                         : !slide->property("drawn").toBool()           ? QStringLiteral("a blank slide")
                         : slide->property("showsPlaceholder").toBool() ? QStringLiteral("the placeholder")
                                                                        : QStringLiteral("the picture");
        }, Qt::DirectConnection);
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({adWith(1, first), adWith(2, second)}));
        QTRY_VERIFY(firstFrame.has_value());
        QCOMPARE(*firstFrame, QStringLiteral("the picture"));
    }

    // The first frame draws the first slide's picture and nothing else: the page's white only
    // comes below a picture with transparency, and the slides beside it, their pictures not yet
    // named, come once that frame is drawn.
    void theFirstFrameDrawsTheFirstSlideAlone_data() {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("an opaque picture") << false;
        QTest::newRow("a picture with transparency") << true;
    }
    void theFirstFrameDrawsTheFirstSlideAlone() {
        QFETCH(bool, transparent);
        StartFixture f;
        QImage image(1600, 900, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(transparent ? QColor(200, 0, 0, 128) : QColor(Qt::darkRed));
        const QString first = f.cache.folder.filePath(QStringLiteral("first.png"));
        QVERIFY(image.save(first));
        const QString second = f.cache.picture(QStringLiteral("second"), Qt::darkBlue, QSize(1600, 900));
        const QString third = f.cache.picture(QStringLiteral("third"), Qt::darkGreen, QSize(1600, 900));
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        QStringList firstFrame;  // what the first frame with the attract screen held
        const auto slideItem = [&w](int index) -> QQuickItem* {
            QQuickItem* carousel = w.item(QStringLiteral("adsCarousel"));
            if (!carousel) return nullptr;
            for (QQuickItem* item : carousel->childItems())
                if (item->objectName() == QStringLiteral("adSlide%1").arg(index)) return item;
            return nullptr;
        };
        connect(w.window, &QQuickWindow::beforeSynchronizing, this, [&] {
            QQuickItem* page = w.item(QStringLiteral("homeAdsView"));
            if (!firstFrame.isEmpty() || !page) return;
            firstFrame << QStringLiteral("page %1").arg(page->property("color").value<QColor>().alpha() == 0 ? "clear" : "white");
            for (int index : {0, 1, 2}) {
                QQuickItem* slide = slideItem(index);
                auto* picture = slide ? slide->findChild<QQuickItem*>(QStringLiteral("adPicture")) : nullptr;
                auto* backdrop = slide ? slide->findChild<QQuickItem*>(QStringLiteral("adBackdrop")) : nullptr;
                if (!slide || !picture || !backdrop) {
                    firstFrame << QStringLiteral("slide %1 not built").arg(index);
                    continue;
                }
                firstFrame << QStringLiteral("slide %1 %2, picture %3, white below %4")
                                  .arg(index)
                                  .arg(slide->isVisible() ? "shown" : "hidden")
                                  .arg(picture->property("source").toUrl().isEmpty() ? "not named" : "named")
                                  .arg(backdrop->isVisible() ? "yes" : "no");
            }
        }, Qt::DirectConnection);
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({adWith(1, first), adWith(2, second), adWith(3, third)}));
        QTRY_VERIFY(!firstFrame.isEmpty());
        const QString below = transparent ? QStringLiteral("yes") : QStringLiteral("no");
        QCOMPARE(firstFrame, (QStringList{QStringLiteral("page clear"), QStringLiteral("slide 0 shown, picture named, white below ") + below,
                                          QStringLiteral("slide 1 hidden, picture not named, white below no"),
                                          QStringLiteral("slide 2 hidden, picture not named, white below no")}));
        // Then the slides beside it, decoded off the interface thread, each with white below
        // until its picture covers it.
        auto* viewModel = w.model<HomeAdsViewModel>(QStringLiteral("homeAdsView"), QStringLiteral("homeAdsViewModel"));
        QVERIFY(viewModel);
        QTRY_VERIFY(viewModel->shown());
        for (int index : {1, 2}) {
            QTRY_VERIFY(slideItem(index)->isVisible());
            auto* picture = slideItem(index)->findChild<QQuickItem*>(QStringLiteral("adPicture"));
            QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
            QTRY_VERIFY(!slideItem(index)->findChild<QQuickItem*>(QStringLiteral("adBackdrop"))->isVisible());
        }
    }

    // The picture the start decoded for the first slide is the one it shows: the file is not
    // read again (here it is gone), and the picture is given out once.
    void theFirstSlideTakesThePictureHandedOver() {
        StartFixture f;
        const QString first = f.cache.picture(QStringLiteral("handed-over"), Qt::darkRed, QSize(1600, 900));
        const SavedPictures::Decoded decoded = SavedPictures::decode(first, QSize(1920, 1080));
        QVERIFY(!decoded.picture.isNull());
        AdPictures::handOver(first, decoded.picture, decoded.original);
        QVERIFY(QFile::remove(first));
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({adWith(1, first)}));
        QTRY_VERIFY(w.item(QStringLiteral("adSlide0")));
        QCOMPARE(w.item(QStringLiteral("adSlide0"))->property("showsPlaceholder").toBool(), false);
        QVERIFY(!AdPictures::holds(first));
    }

    // Only the slide shown and its two neighbours are built, each picture decoded at the size
    // of the screen it covers, however many advertisements there are and however large.
    void theCarouselHoldsTheNeighboursDecodedAtScreenSize() {
        StartFixture f;
        QList<Ads> ads;
        for (int i = 0; i < 6; ++i)
            ads << adWith(i + 1, f.cache.picture(QStringLiteral("large-%1").arg(i), QColor::fromHsv(i * 60, 200, 200), QSize(3840, 2160)));
        StartWindow w(1920, 1080);
        QVERIFY(w.ready());
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView(ads));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        QQuickItem* carousel = w.item(QStringLiteral("adsCarousel"));
        const auto built = [carousel] {
            QStringList names;
            for (QQuickItem* item : carousel->childItems())
                if (item->objectName().startsWith(QLatin1String("adSlide"))) names << item->objectName();
            names.sort();
            return names;
        };
        QTRY_COMPARE(built(), (QStringList{QStringLiteral("adSlide0"), QStringLiteral("adSlide1"), QStringLiteral("adSlide5")}));
        w.item(QStringLiteral("homeAdsView"))->setProperty("autoPlayMs", 200);
        QTRY_COMPARE(carousel->property("currentIndex").toInt(), 2);
        w.item(QStringLiteral("homeAdsView"))->setProperty("autoPlayMs", 60000);
        QTRY_COMPARE(built(), (QStringList{QStringLiteral("adSlide1"), QStringLiteral("adSlide2"), QStringLiteral("adSlide3")}));
        for (QQuickItem* slide : carousel->childItems()) {
            auto* picture = slide->findChild<QQuickItem*>(QStringLiteral("adPicture"));
            if (!slide->objectName().startsWith(QLatin1String("adSlide"))) continue;
            QVERIFY(picture);
            QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
            QCOMPARE(QSizeF(picture->implicitWidth(), picture->implicitHeight()), QSizeF(1920, 1080));
        }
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
        QTRY_COMPARE(seen.size(), 3);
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
        QTest::qWait(400);  // several autoplay periods: nothing moves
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
        QTRY_VERIFY(f.settings().inAdOrHome());
    }

    void aScreenGoneWithinItsSecondHoldsNothing() {
        StartFixture f;
        StartWindow w;
        QVERIFY(w.ready());
        f.settings().setInAdOrHome(false);
        f.navigator().openAndRemoveOthers(KioskScreens::homeAdsView({}));
        QTRY_VERIFY(w.item(QStringLiteral("homeAdsView")));
        f.navigator().openAndRemoveOthers(KioskScreens::mainScreen());
        QTest::qWait(1300);  // past the second the gone screen would have held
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
