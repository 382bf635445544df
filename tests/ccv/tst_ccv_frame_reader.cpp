/*
 * Checks how CcvFrameReader turns a byte stream, cut at arbitrary places, back into whole frames.
 * Tests build frames with CcvFrame::encode, cut the stream with the chunks helper and pass the
 * pieces to append in order, collecting frames, errors and refused frames from each result. The
 * reader keeps unfinished bytes between calls, so the tests also look at what is pending
 * afterwards. Negative lengths, messages over the limit and the setting for that limit have their
 * own tests.
 */
#include "TestMain.h"
#include "payment/ccv/CcvFrame.h"
#include "payment/ccv/CcvFrameReader.h"

#include <QTest>

namespace {

// The frame is four bytes longer than payloadSize because of its prefix. The fill must be ASCII
// for characters and bytes to agree.
QByteArray frameOf(int payloadSize, char fill) { return CcvFrame::encode(QString(payloadSize, QLatin1Char(fill))); }

// Splits bytes at the given sizes; the rest forms a last chunk.
QList<QByteArray> chunks(const QByteArray& bytes, const QList<int>& sizes) {
    QList<QByteArray> out;
    qsizetype at = 0;
    for (int size : sizes) {
        // mid() stops at the end of the bytes and gives an empty array beyond it, so a list of
        // sizes may run past the stream; the reader then gets empty chunks.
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
        // With their prefixes the frames are 1000, 24 and 4 bytes long, which the split sizes
        // below rely on.
        const QByteArray a = frameOf(996, 'a');
        const QByteArray b = frameOf(20, 'b');
        const QByteArray c = frameOf(0, 'c');
        QTest::newRow("whole frame") << a << QList<int>{} << QList<QByteArray>{a};
        QTest::newRow("600 + 400") << a << QList<int>{600} << QList<QByteArray>{a};
        QTest::newRow("three chunks") << a << QList<int>{100, 500} << QList<QByteArray>{a};
        // Pieces of two bytes, one byte and the rest: the length itself arrives in three parts and
        // cannot be read until the third.
        QTest::newRow("split inside the prefix") << a << QList<int>{2, 1} << QList<QByteArray>{a};
        QTest::newRow("byte by byte") << b << QList<int>(b.size() - 1, 1) << QList<QByteArray>{b};
        QTest::newRow("two frames in one read") << a + b << QList<int>{} << QList<QByteArray>{a, b};
        QTest::newRow("one and a half, then the rest") << a + b << QList<int>{int(a.size()) + 10} << QList<QByteArray>{a, b};
        // An empty payload is a frame of four zero bytes. It must be delivered like the others and
        // not taken for missing data.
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
        // Frames come out with their prefix still on, byte for byte as encode made them.
        QCOMPARE(read, frames);
        QVERIFY(!reader.hasPending());
    }

    void anIncompleteFrameWaits() {
        CcvFrameReader reader;
        const QByteArray a = frameOf(50, 'a');
        QVERIFY(reader.append(a.left(30)).frames.isEmpty());
        QVERIFY(reader.hasPending());
        QCOMPARE(reader.pending(), a.left(30));
    }

    void aNegativeLengthDropsTheBufferAndTheStreamGoesOn() {
        CcvFrameReader reader;
        const QByteArray good = frameOf(10, 'g');
        // ffffffff reads as -1 in a signed 32-bit length. Such a length does not tell where the
        // next frame begins, so the junk after it is dropped too, and reading starts afresh with
        // the next append.
        const CcvFrameReader::Result bad = reader.append(good + QByteArray::fromHex("ffffffff") + QByteArray("junk"));
        QCOMPARE(bad.frames, QList<QByteArray>{good});  // what came before is kept
        QVERIFY(bad.error);
        QVERIFY(!reader.hasPending());
        const CcvFrameReader::Result next = reader.append(good);
        QCOMPARE(next.frames, QList<QByteArray>{good});
        QVERIFY(!next.error);
    }

    void aFrameOverTheLimitIsSkippedWholeAndTheStreamStaysInStep_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("in one read") << QList<int>{};
        QTest::newRow("prefix alone first") << QList<int>{14, 4};
        QTest::newRow("in many reads") << QList<int>(300, 7);
        // The second chunk holds the whole large frame, 1004 bytes, and two bytes of the next
        // prefix, which must survive the end of the skipping.
        QTest::newRow("ending inside the next frame") << QList<int>{14, 1000 + 4 + 2};
    }
    void aFrameOverTheLimitIsSkippedWholeAndTheStreamStaysInStep() {
        QFETCH(QList<int>, sizes);
        CcvFrameReader reader(100);
        const QByteArray before = frameOf(10, 'a');
        // The opening tag is 17 characters long, so the filler brings the payload to exactly 1000
        // bytes, ten times the limit.
        const QByteArray tooLarge = CcvFrame::encode(QStringLiteral("<R RequestID=\"9\">") + QString(1000 - 17, QLatin1Char('x')));
        QCOMPARE(tooLarge.size(), 1004);
        const QByteArray after = frameOf(20, 'b');
        QList<QByteArray> frames;
        QList<CcvFrameReader::Refused> refused;
        int errors = 0;
        for (const QByteArray& chunk : chunks(before + tooLarge + after, sizes)) {
            const CcvFrameReader::Result result = reader.append(chunk);
            for (CcvFrameReader::Refused r : result.refused) {
                // A position counts the frames before the refused one within a single result.
                // Adding the frames of earlier results makes it count over the whole stream, so
                // this has to run before the new frames are appended below.
                r.position += frames.size();
                refused.append(r);
            }
            frames += result.frames;
            if (result.error) {
                ++errors;
                QCOMPARE(*result.error, QStringLiteral("A message of 1000 bytes is larger than the limit of 100 bytes; it is skipped"));
            }
            // Holds after every chunk: a frame being skipped must not pile up in memory beyond the
            // head that is kept.
            QVERIFY(reader.pending().size() <= CcvFrameReader::headSize);
        }
        QCOMPARE(frames, (QList<QByteArray>{before, after}));
        QCOMPARE(errors, 1);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().length, qint64(1000));
        QCOMPARE(refused.first().position, qsizetype(1));  // after the first frame
        QCOMPARE(refused.first().head, tooLarge);  // small enough to be kept whole
        QVERIFY(!reader.hasPending());
    }

    void onlyTheHeadOfALargeRefusedFrameIsKept() {
        CcvFrameReader reader(1000);
        const QByteArray large = frameOf(100000, 'x');
        // The error comes as soon as the length is known, with half the frame still to arrive. The
        // refused entry follows only once the frame has ended.
        QVERIFY(reader.append(large.left(50000)).error);
        QCOMPARE(reader.pending(), large.left(CcvFrameReader::headSize));
        // pendingSize counts the bytes received for the frame, prefix included, although pending()
        // holds only the head.
        QCOMPARE(reader.pendingSize(), qint64(50000));
        const CcvFrameReader::Result rest = reader.append(large.mid(50000));
        QCOMPARE(rest.refused.size(), 1);
        QCOMPARE(rest.refused.first().head, large.left(CcvFrameReader::headSize));
        QVERIFY(!reader.hasPending());
    }

    void manyFramesInOneReadAreAllTaken() {
        QByteArray stream;
        // Payloads run from 0 to 4 bytes, so empty frames are mixed in. The last index, 49999,
        // leaves 4, which is the frame compared below.
        for (int i = 0; i < 50000; ++i) stream += frameOf(i % 5, 'f');
        CcvFrameReader reader;
        const CcvFrameReader::Result result = reader.append(stream);
        QCOMPARE(result.frames.size(), 50000);
        QCOMPARE(result.frames.last(), frameOf(4, 'f'));
        QVERIFY(!reader.hasPending());
    }

    void theLimitIsASetting_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<int>("limit");
        QTest::newRow("unset") << QByteArray() << CcvFrameReader::defaultMaxPayload;
        QTest::newRow("set") << QByteArray("2048") << 2048;
        QTest::newRow("zero keeps the default") << QByteArray("0") << CcvFrameReader::defaultMaxPayload;
        QTest::newRow("not a number keeps the default") << QByteArray("lots") << CcvFrameReader::defaultMaxPayload;
    }
    void theLimitIsASetting() {
        QFETCH(QByteArray, setting);
        QFETCH(int, limit);
        // A null array stands for an unset variable, which is a different case from a value such
        // as "0".
        if (setting.isNull())
            qunsetenv("KIOSK_CCV_MAXMESSAGEBYTES");
        else
            qputenv("KIOSK_CCV_MAXMESSAGEBYTES", setting);
        // The limit is read when the reader is built, so it still holds after the variable is
        // removed. The removal comes before the comparison because a failing QCOMPARE leaves the
        // function at once and would pass the setting on to later tests.
        const CcvFrameReader reader;
        qunsetenv("KIOSK_CCV_MAXMESSAGEBYTES");
        QCOMPARE(reader.maxPayload(), limit);
    }
};

KIOSK_TEST(CcvFrameReaderTest)
#include "tst_ccv_frame_reader.moc"
