#include "TestMain.h"
#include "ui/PictureDecode.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kFixtures = QStringLiteral(KIOSK_TEST_FIXTURES "/pictures/");
}  // namespace

// A downloaded picture is decoded at most at the size it is shown: by a reader that scales
// as it decodes, or not at all. A 66-byte GIF whose 40 x 30 frame lies on a 5600 x 5600
// logical screen was decoded at 5600 x 5600 (125 MB) for a menu tile and for the
// advertisement box alike.
class PictureDecodeTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString saved(const QString& name, const QImage& image, const char* format = "PNG") {
        const QString path = folder.filePath(name);
        if (!image.save(path, format)) qFatal("cannot write %s", qPrintable(name));
        return path;
    }

private Q_SLOTS:
    void eachFileAtMostAtItsShownSize_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");   // none: refused
        QTest::addColumn<QString>("refusal");  // what the refusal says
        QTest::addColumn<qint64>("mostBytes"); // the most its decode may take
        const QSize none;
        const QString gif = QStringLiteral("frame-on-a-large-screen.gif");
        QTest::newRow("a small frame on a large screen, a tile") << gif << QSize(250, 190) << none << "cannot decode it at" << qint64(0);
        QTest::newRow("a small frame on a large screen, the advertisement box")
            << gif << QSize(1920, 1080) << none << "cannot decode it at" << qint64(0);
        QTest::newRow("a small frame on a large screen, nothing asked") << gif << QSize() << none << "would take" << qint64(0);
        QTest::newRow("a GIF no larger than its box") << "small.gif" << QSize(250, 250) << QSize(40, 30) << "" << qint64(40 * 30 * 8 + 70 * 8);
        QTest::newRow("a GIF larger than its box") << "small.gif" << QSize(20, 10) << none << "cannot decode it at" << qint64(0);
        QTest::newRow("a palette PNG of 5600 x 5600, scaled as it is read")
            << "palette-5600.png" << QSize(250, 190) << QSize(250, 250) << "" << qint64(400 * 1024);
        QTest::newRow("an interlaced PNG larger than its box") << "interlaced-480.png" << QSize(240, 240) << none << "cannot decode it at" << qint64(0);
        QTest::newRow("an interlaced PNG at its own size") << "interlaced-480.png" << QSize(480, 480) << QSize(480, 480) << ""
                                                          << qint64(480 * 480 * 8 + 960 * 8);
        QTest::newRow("a JPEG photograph, scaled as it is read")
            << "baseline-4000x3000.jpg" << QSize(300, 300) << QSize(400, 300) << "" << qint64(1024 * 1024);
        QTest::newRow("a progressive JPEG counts its coefficients")
            << "progressive-2000.jpg" << QSize(100, 100) << QSize(100, 100) << "" << qint64(2000 * 2000 * 3 * 2 + 128 * 1024);
    }
    void eachFileAtMostAtItsShownSize() {
        QFETCH(QString, file);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QFETCH(QString, refusal);
        QFETCH(qint64, mostBytes);
        const PictureDecode::Decoded read = PictureDecode::decode(kFixtures + file, box);
        if (!decoded.isValid()) {
            QVERIFY(read.picture.isNull());
            QVERIFY2(read.error.contains(refusal), qPrintable(read.error));
            return;
        }
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.picture.size(), decoded);
        QVERIFY2(read.bytes <= mostBytes, qPrintable(QString::number(read.bytes)));
        QVERIFY(read.bytes >= read.picture.sizeInBytes());
    }

    // What the scaling readers make: the average of each box, opaque pictures without alpha
    // (a slide covers what lies below), transparent ones premultiplied.
    void theScaledPixelsAreTheBoxesAverages() {
        const PictureDecode::Decoded palette = PictureDecode::decode(kFixtures + QStringLiteral("palette-5600.png"), QSize(100, 100));
        QCOMPARE(palette.picture.format(), QImage::Format_RGB32);
        QCOMPARE(palette.picture.pixel(50, 50), qRgb(30, 120, 200));

        // The photograph's left half is blue, its right half red.
        const PictureDecode::Decoded photo = PictureDecode::decode(kFixtures + QStringLiteral("baseline-4000x3000.jpg"), QSize(400, 300));
        QCOMPARE(photo.picture.format(), QImage::Format_RGB32);
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12 && qAbs(qBlue(a) - qBlue(b)) <= 12;
        };
        QVERIFY(near(photo.picture.pixel(100, 150), qRgb(30, 120, 200)));
        QVERIFY(near(photo.picture.pixel(300, 150), qRgb(200, 60, 40)));

        QImage half(480, 240, QImage::Format_ARGB32);
        half.fill(QColor(255, 0, 0, 128));
        const PictureDecode::Decoded glass = PictureDecode::decode(saved(QStringLiteral("glass.png"), half), QSize(120, 60));
        QCOMPARE(glass.picture.size(), QSize(120, 60));
        QCOMPARE(glass.picture.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(glass.picture.pixel(10, 10)), 128);
        QCOMPARE(glass.picture.pixelColor(10, 10).red(), 255);

        // Grey and 16-bit files read as any other.
        QImage grey(300, 300, QImage::Format_Grayscale8);
        grey.fill(QColor(90, 90, 90));
        QCOMPARE(PictureDecode::decode(saved(QStringLiteral("grey.png"), grey), QSize(30, 30)).picture.pixel(5, 5), qRgb(90, 90, 90));
        QImage deep(300, 300, QImage::Format_RGBX64);
        deep.fill(QColor(10, 200, 30));
        QCOMPARE(PictureDecode::decode(saved(QStringLiteral("deep.png"), deep), QSize(30, 30)).picture.pixel(5, 5), qRgb(10, 200, 30));
    }

    // A file cut short, or holding no picture, is an error that names why; nothing is shown.
    void aBrokenFileIsAnError_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("keep");  // bytes kept of it
        QTest::newRow("a PNG cut inside its pixels") << "palette-5600.png" << 20000;
        QTest::newRow("a PNG cut inside its header") << "palette-5600.png" << 20;
        QTest::newRow("a JPEG cut in half") << "baseline-4000x3000.jpg" << 35000;
        QTest::newRow("a GIF cut inside its header") << "small.gif" << 9;
        QTest::newRow("no picture at all") << "" << 0;
    }
    void aBrokenFileIsAnError() {
        QFETCH(QString, source);
        QFETCH(int, keep);
        QByteArray bytes = "no picture at all";
        if (!source.isEmpty()) {
            QFile file(kFixtures + source);
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes = file.readAll().left(keep);
        }
        const QString path = folder.filePath(QStringLiteral("broken"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        const PictureDecode::Decoded read = PictureDecode::decode(path, QSize(100, 100));
        // A JPEG cut short reads to its end in grey, as libjpeg and Qt's reader show it.
        if (source.endsWith(QLatin1String(".jpg"))) {
            QCOMPARE(read.picture.size(), QSize(133, 100));
            return;
        }
        QVERIFY(read.picture.isNull());
        QVERIFY(!read.error.isEmpty());
    }

    // libjpeg keeps every coefficient of a file of more than one scan until its last: a
    // progressive file, and a sequential one with a scan for each component, which a header
    // that only tells "baseline" does not show.
    void aJpegOfSeveralScansCountsEveryCoefficient_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("progressive") << "progressive-2000.jpg";
        QTest::newRow("a scan for each component") << "one-scan-a-component-2000.jpg";
    }
    void aJpegOfSeveralScansCountsEveryCoefficient() {
        QFETCH(QString, file);
        const PictureDecode::Decoded read = PictureDecode::decode(kFixtures + file, QSize(100, 100));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.picture.size(), QSize(100, 100));
        // The luma's coefficients alone: 250 x 250 blocks of 64 coefficients of two bytes.
        QVERIFY2(read.bytes >= qint64(250) * 250 * 128, qPrintable(QString::number(read.bytes)));
    }

    // A decode that would take more than it is allowed is not begun.
    void aDecodeBeyondWhatItMayTakeIsNotBegun() {
        const QString photo = kFixtures + QStringLiteral("progressive-2000.jpg");
        const PictureDecode::Decoded whole = PictureDecode::decode(photo, QSize(100, 100));
        const PictureDecode::Decoded held = PictureDecode::decode(photo, QSize(100, 100), whole.bytes - 1);
        QVERIFY(held.overBudget);
        QVERIFY(held.picture.isNull());
        QCOMPARE(held.bytes, whole.bytes);
        QVERIFY(!PictureDecode::decode(photo, QSize(100, 100), whole.bytes).overBudget);
    }
};

KIOSK_TEST(PictureDecodeTest)
#include "tst_picturedecode.moc"
