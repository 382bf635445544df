#include "TestMain.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvFrameReader.h"

#include <QTest>

namespace {

QByteArray frameOf(int payloadSize, char fill) { return CcvFrame::encode(QString(payloadSize, QLatin1Char(fill))); }

// Splits bytes at the given sizes; the rest forms a last chunk.
QList<QByteArray> chunks(const QByteArray& bytes, const QList<int>& sizes) {
    QList<QByteArray> out;
    qsizetype at = 0;
    for (int size : sizes) {
        out.append(bytes.mid(at, size));
        at += size;
    }
    if (at < bytes.size()) out.append(bytes.mid(at));
    return out;
}

}  // namespace

class CcvFrameReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesAreJoinedAndSplitByTheirPrefix_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<QByteArray>>("frames");
        const QByteArray a = frameOf(996, 'a');
        const QByteArray b = frameOf(20, 'b');
        const QByteArray c = frameOf(0, 'c');
        QTest::newRow("whole frame") << a << QList<int>{} << QList<QByteArray>{a};
        QTest::newRow("600 + 400") << a << QList<int>{600} << QList<QByteArray>{a};
        QTest::newRow("three chunks") << a << QList<int>{100, 500} << QList<QByteArray>{a};
        QTest::newRow("split inside the prefix") << a << QList<int>{2, 1} << QList<QByteArray>{a};
        QTest::newRow("byte by byte") << b << QList<int>(b.size() - 1, 1) << QList<QByteArray>{b};
        QTest::newRow("two frames in one read") << a + b << QList<int>{} << QList<QByteArray>{a, b};
        QTest::newRow("one and a half, then the rest") << a + b << QList<int>{int(a.size()) + 10} << QList<QByteArray>{a, b};
        QTest::newRow("empty payload between") << b + c + b << QList<int>{} << QList<QByteArray>{b, c, b};
    }
    void framesAreJoinedAndSplitByTheirPrefix() {
        QFETCH(QByteArray, stream);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<QByteArray>, frames);
        CcvFrameReader reader;
        QList<QByteArray> read;
        for (const QByteArray& chunk : chunks(stream, sizes)) {
            const CcvFrameReader::Result result = reader.append(chunk);
            QVERIFY(!result.error);
            read += result.frames;
        }
        QCOMPARE(read, frames);
        QVERIFY(!reader.hasPending());
    }

    void manyFramesInOneReadAreAllCutAndTheRestWaits() {
        CcvFrameReader reader;
        const QByteArray empty = frameOf(0, 'e');
        const QByteArray last = frameOf(30, 'l');
        const CcvFrameReader::Result result = reader.append(empty.repeated(100000) + last.left(12));
        QCOMPARE(result.frames.size(), 100000);
        QCOMPARE(result.frames.constLast(), empty);
        QCOMPARE(reader.pending(), last.left(12));
        QCOMPARE(reader.append(last.mid(12)).frames, QList<QByteArray>{last});
    }

    void anIncompleteFrameWaits() {
        CcvFrameReader reader;
        const QByteArray a = frameOf(50, 'a');
        QVERIFY(reader.append(a.left(30)).frames.isEmpty());
        QVERIFY(reader.hasPending());
        QCOMPARE(reader.pending(), a.left(30));
    }

    void impossibleLengthsDropTheBufferAndTheStreamGoesOn_data() {
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("negative") << QByteArray::fromHex("ffffffff");
        QTest::newRow("beyond the limit") << QByteArray::fromHex("7fffffff");
    }
    void impossibleLengthsDropTheBufferAndTheStreamGoesOn() {
        QFETCH(QByteArray, prefix);
        CcvFrameReader reader;
        const QByteArray good = frameOf(10, 'g');
        const CcvFrameReader::Result bad = reader.append(good + prefix + QByteArray("junk"));
        QCOMPARE(bad.frames, QList<QByteArray>{good});  // what came before is kept
        QVERIFY(bad.error);
        QVERIFY(!reader.hasPending());
        const CcvFrameReader::Result next = reader.append(good);
        QCOMPARE(next.frames, QList<QByteArray>{good});
        QVERIFY(!next.error);
    }
};

KIOSK_TEST(CcvFrameReaderTest)
#include "tst_ccv_frame_reader.moc"
