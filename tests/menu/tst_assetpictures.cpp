/*
 * Tests how built-in pictures are sized, kept and handed to QML. fittedSize does the arithmetic,
 * picture returns images of those sizes and gives the kept one on a repeated request, and the
 * provider serves pictures to an engine by address.
 */
#include "TestMain.h"
#include "ui/AssetPictures.h"

#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTest>

// The built-in pictures are decoded once and kept at each size asked for; a size is fitted
// within what is asked, never scaled up.
class AssetPicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fittedSizes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("nothing asked") << QSize(512, 512) << QSize(-1, -1) << QSize(512, 512);
        // A side of 0 is left open and follows from the other: 256 x 200 / 512 = 100.
        QTest::newRow("a width alone") << QSize(512, 256) << QSize(200, 0) << QSize(200, 100);
        // Both sides are limits and the smaller factor wins: 248/512 is below 269/512, so the
        // square becomes 248 by 248.
        QTest::newRow("a box, the height binds") << QSize(512, 512) << QSize(269, 248) << QSize(248, 248);
        QTest::newRow("a box, the width binds") << QSize(400, 200) << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("larger than the picture") << QSize(512, 512) << QSize(1080, 900) << QSize(512, 512);
        // 10 x 50 / 1000 is 0.5, and a height of 0 would leave no picture, so it is held at 1.
        QTest::newRow("a sliver keeps a pixel") << QSize(1000, 10) << QSize(50, 0) << QSize(50, 1);
        QTest::newRow("an empty picture") << QSize(0, 0) << QSize(100, 100) << QSize(0, 0);
    }
    void fittedSizes() {
        QFETCH(QSize, original);
        QFETCH(QSize, requested);
        QFETCH(QSize, fitted);
        QCOMPARE(AssetPictures::fittedSize(original, requested), fitted);
    }

    void aPictureIsDecodedOnceForEachSize() {
        const QString placeholder = QStringLiteral("assets/images/place_holder.png");
        const QImage whole = AssetPictures::picture(placeholder, {});
        QVERIFY(!whole.isNull());
        const QImage card = AssetPictures::picture(placeholder, QSize(200, 120));
        QCOMPARE(card.size(), AssetPictures::fittedSize(whole.size(), QSize(200, 120)));
        // Asked again, the same pictures come back, not new decodes.
        QCOMPARE(AssetPictures::picture(placeholder, {}).cacheKey(), whole.cacheKey());
        // Copies of one QImage share a cacheKey and a new decode gets another, so equal keys prove
        // that the kept picture came back.
        QCOMPARE(AssetPictures::picture(placeholder, QSize(200, 120)).cacheKey(), card.cacheKey());
    }

    void theProviderServesAssetsOnly() {
        QQmlEngine engine;
        AssetPictures::provideTo(&engine);
        AssetPictures::provideTo(&engine);  // a second layout on the same engine
        auto* provider = dynamic_cast<QQuickImageProvider*>(engine.imageProvider(QStringLiteral("asset")));
        QVERIFY(provider);
        const QUrl address = AssetPictures::address(QStringLiteral("assets/images/place_holder.png"));
        QCOMPARE(address.scheme(), QStringLiteral("image"));
        QSize size;
        // A provider gets the part of the address after its own name, without the leading slash,
        // which mid(1) removes here.
        QVERIFY(!provider->requestImage(address.path().mid(1), &size, QSize(64, 0)).isNull());
        QCOMPARE(size, QSize(64, 64));
        // A path outside the application's resources is not read.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not decode")));
        // The warning announced above has to appear or the case fails, so a refused path must be
        // reported and not just answered with an empty picture.
        QVERIFY(provider->requestImage(QStringLiteral("../../etc/hostname"), &size, {}).isNull());
    }
};

KIOSK_TEST(AssetPicturesTest)
#include "tst_assetpictures.moc"
