/*
 * Checks that pictureEnd tells from the framing bytes alone whether a picture is whole, cut off or
 * of unknown state. Real PNG and JPEG bytes come from a small encoded image, and hand-built PNG
 * chunks supply the cases an encoder would not produce.
 */
#include "TestMain.h"
#include "util/PictureEnd.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

QByteArray encoded(const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG chunk of that type and data (its checksum is not read).
QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    // The length goes first, highest byte first: 13 bytes of data give 00 00 00 0D. It counts the
    // data alone, not the type or checksum.
    QByteArray bytes;
    const auto length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((length >> shift) & 0xFF));
    return bytes + type + data + QByteArray(4, '\0');
}

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

class PictureEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theFramingSaysWhetherAPictureCameWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("end");
        const int whole = int(PictureEnd::Whole), cut = int(PictureEnd::CutOff), unknown = int(PictureEnd::Unknown);
        const QByteArray png = encoded("PNG");
        const QByteArray jpeg = encoded("JPG");
        QTest::newRow("a PNG") << png << whole;
        // An empty end chunk takes 12 bytes: 4 for the length, 4 for the type, none for data and 4
        // for the checksum.
        QTest::newRow("a PNG without its end chunk") << png.chopped(12) << cut;
        QTest::newRow("a PNG cut in its end chunk") << png.chopped(3) << cut;
        QTest::newRow("a PNG cut in its data") << png.left(png.size() / 2) << cut;
        QTest::newRow("the signature alone") << signature << cut;
        QTest::newRow("bytes after the end chunk") << png + "trailing" << unknown;
        QTest::newRow("a first chunk that is not the header") << signature + chunk("IDAT", "x") + chunk("IEND", {}) << unknown;
        QTest::newRow("a chunk longer than the format allows") << signature + QByteArray("\xFF\xFF\xFF\xFFIHDR", 8) + QByteArray(20, '\0') << cut;
        // Claims 0x00100000, or 1048576, bytes where 20 follow. The explicit size 8 is needed
        // because the literal starts with a zero byte.
        QTest::newRow("a chunk claiming more than is there") << signature + QByteArray("\x00\x10\x00\x00IHDR", 8) + QByteArray(20, '\0') << cut;
        QTest::newRow("a JPEG") << jpeg << whole;
        // A JPEG without its last two bytes counts as unknown, not as cut off like a PNG.
        QTest::newRow("a JPEG without its end marker") << jpeg.chopped(2) << unknown;
        QTest::newRow("text") << QByteArray("<html>Service unavailable</html>") << unknown;
        QTest::newRow("nothing") << QByteArray() << unknown;
    }
    void theFramingSaysWhetherAPictureCameWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, end);
        QCOMPARE(int(pictureEnd(bytes)), end);
    }

    // Thousands of empty chunks are walked one after another, each read once.
    void manyChunksAreWalkedToTheEnd() {
        QByteArray bytes = signature + chunk("IHDR", QByteArray(13, '\0'));
        for (int i = 0; i < 100000; ++i) bytes += chunk("tEXt", {});
        QCOMPARE(int(pictureEnd(bytes + chunk("IEND", {}))), int(PictureEnd::Whole));
        // The same chunks without the end chunk: running out of bytes at a chunk border still
        // counts as cut off.
        QCOMPARE(int(pictureEnd(bytes)), int(PictureEnd::CutOff));
    }
};

KIOSK_TEST(PictureEndTest)
#include "tst_pictureend.moc"
