/*
 * Feeds byte chunks straight to the answer reader, without a socket, and checks what it concludes
 * after each one. The table-driven cases go through verdicts(), which turns a run of reads into a
 * list of short words to compare. The remaining cases look at the result's fields and the pending
 * text directly. The reader carries state from one append to the next, so the order and the cuts
 * of the reads are what is being tested.
 */
#include "IngenicoFixture.h"
#include "TestMain.h"
#include "payment/ingenico/IngenicoAnswerReader.h"

#include <QTest>

using Verdict = IngenicoAnswerReader::Verdict;

namespace {

// The verdicts of the reads, in order: "-" none, "paid", "not paid", "cancelled"; "?" after
// it when the read held bytes that are not UTF-8.
QStringList verdicts(const QList<QByteArray>& reads) {
    // One reader takes the whole list, so a half marker or half character left by one read can be
    // completed by the next.
    IngenicoAnswerReader reader;
    QStringList out;
    for (const QByteArray& read : reads) {
        const IngenicoAnswerReader::Result result = reader.append(read);
        QString verdict;
        switch (result.verdict) {
        case Verdict::None: verdict = QStringLiteral("-"); break;
        case Verdict::Paid: verdict = QStringLiteral("paid"); break;
        case Verdict::NotPaid: verdict = QStringLiteral("not paid"); break;
        case Verdict::Cancelled: verdict = QStringLiteral("cancelled"); break;
        }
        out.append(result.undecodable > 0 ? verdict + QLatin1Char('?') : verdict);
    }
    return out;
}

}  // namespace

class IngenicoAnswerReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // TCP hands the bridge's answer over in any cut: the markers are found in what the
    // connection received, across reads and inside UTF-8 characters cut by a read.
    void markersAreFoundInWhatTheConnectionReceived_data() {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("paid in one read") << QList<QByteArray>{"RESULT:999*0000"} << QStringList{"paid"};
        QTest::newRow("paid wins in one read") << QList<QByteArray>{"666*cancelled 999*"} << QStringList{"paid"};
        QTest::newRow("99, then 9*") << QList<QByteArray>{"99", "9*"} << QStringList{"-", "paid"};
        QTest::newRow("one character a read") << QList<QByteArray>{"9", "9", "9", "*"} << QStringList{"-", "-", "-", "paid"};
        QTest::newRow("not paid across reads") << QList<QByteArray>{"STATUS 66", "6*declined"} << QStringList{"-", "not paid"};
        // The word and the marker are both cut: the pending text grows to "user cancelled;666*"
        // before a verdict falls, so text ahead of the marker counts too.
        QTest::newRow("cancelled before the marker") << QList<QByteArray>{"user cancel", "led;66", "6*"} << QStringList{"-", "-", "cancelled"};
        // E2 82 AC is the euro sign. Its first two bytes are held back without being reported,
        // because the next read may complete them.
        QTest::newRow("a read ends inside a character") << QList<QByteArray>{"Betaling \xe2\x82", "\xac 24,95 999*"} << QStringList{"-", "paid"};
        // The C3 after the marker outlives the verdict: A9 completes it to "é", so the second read
        // gives "-" and not "-?".
        QTest::newRow("the marker, then a cut character") << QList<QByteArray>{"999* \xc3", "\xa9"} << QStringList{"paid", "-"};
        // A verdict starts a fresh answer. The old 666* does not affect the second read, and "9"
        // with "99*" makes a new 999*.
        QTest::newRow("a marker closes its answer")
            << QList<QByteArray>{"666*", "999*", "9", "99*"} << QStringList{"not paid", "paid", "-", "paid"};
        QTest::newRow("no marker") << QList<QByteArray>{"hello ", "bridge 99", "8*"} << QStringList{"-", "-", "-"};
        // The markers are ASCII: a byte that is not UTF-8 hides none and makes none, and the
        // halves around it do not join.
        QTest::newRow("not UTF-8") << QList<QByteArray>{"\xff\xfe 999*"} << QStringList{"paid?"};
        QTest::newRow("a Latin-1 letter after the marker") << QList<QByteArray>{ingenicoFixture("paid-with-a-latin-1-byte.txt")} << QStringList{"paid?"};
        // The literal is split because a hex escape takes every hex digit after it, so "\xe9e"
        // would be read as one escape.
        QTest::newRow("the same, cut before the letter") << QList<QByteArray>{"999* Transaction accept", "\xe9" "e"} << QStringList{"paid", "-?"};
        QTest::newRow("cancelled beside a bad byte") << QList<QByteArray>{"666*\x80 user cancelled"} << QStringList{"cancelled?"};
        QTest::newRow("not UTF-8 between the halves") << QList<QByteArray>{"99", "\xff", "9*", "999*"} << QStringList{"-", "-?", "-", "paid"};
        // The first read gives no "?", since its bytes could still become a character. The "A"
        // rules that out, so the second read reports them.
        QTest::newRow("a cut character not finished") << QList<QByteArray>{"\xe2\x82", "A999*", "999*"} << QStringList{"-", "paid?", "paid"};
        QTest::newRow("a character cut before the marker") << QList<QByteArray>{"\xf0\x9f", "999*"} << QStringList{"-", "paid?"};
        // C0 B9 carries the bits of 0x39, the digit 9, in a two-byte form UTF-8 forbids. A lenient
        // decoder would see 999* here and report a payment.
        QTest::newRow("an overlong 9 is no 9") << QList<QByteArray>{"99\xc0\xb9*"} << QStringList{"-?"};
    }
    void markersAreFoundInWhatTheConnectionReceived() {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expected);
        QCOMPARE(verdicts(reads), expected);
    }

    void theAnswerIsHandedOnWhole() {
        IngenicoAnswerReader reader;
        reader.append("OK ");
        QCOMPARE(reader.pending(), QStringLiteral("OK "));
        // "99é" comes close to a marker without being one. The answer includes the earlier read
        // and the text after the marker, and the verdict empties the pending text.
        const IngenicoAnswerReader::Result result = reader.append("99\xc3\xa9 999* done");
        QCOMPARE(result.verdict, Verdict::Paid);
        QCOMPARE(result.answer, QStringLiteral("OK 99é 999* done"));
        QCOMPARE(reader.pending(), QString());
    }

    // What could not be decoded is reported for the log, and stands as U+FFFD in the answer.
    void bytesThatAreNotUtf8AreReported() {
        IngenicoAnswerReader reader;
        // E9 needs a continuation byte and C3 is none, so E9 counts as bad. C3 may itself begin a
        // character and is not counted yet.
        const IngenicoAnswerReader::Result first = reader.append("OK \xe9\xc3");
        QCOMPARE(first.undecodable, qsizetype(1));
        QCOMPARE(first.undecodableBytes, QByteArray("\xe9"));
        // A9 completes the held C3. The report covers this read's bad bytes only, while the answer
        // still shows the U+FFFD from the first read.
        const IngenicoAnswerReader::Result second = reader.append("\xa9 999* \xff\xfe");
        QCOMPARE(second.verdict, Verdict::Paid);
        QCOMPARE(second.undecodableBytes, QByteArray("\xff\xfe"));
        QCOMPARE(second.answer, QStringLiteral("OK \uFFFDé 999* \uFFFD\uFFFD"));
        // The count covers the full 1000 bytes, but the sample kept for the log stops at
        // reportedBytes.
        const IngenicoAnswerReader::Result many = reader.append(QByteArray(1000, '\xff'));
        QCOMPARE(many.undecodable, qsizetype(1000));
        QCOMPARE(many.undecodableBytes, QByteArray(IngenicoAnswerReader::reportedBytes, '\xff'));
    }

    // A bridge that never writes a marker is read in bounded memory; a marker still counts.
    void whatIsKeptIsBounded() {
        IngenicoAnswerReader reader;
        const QByteArray chunk(1000, 'x');
        // The bound is checked after every one of the 200 reads, 200,000 characters in total, not
        // just at the end.
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(reader.append(chunk).verdict, Verdict::None);
            QVERIFY(reader.pending().size() <= IngenicoAnswerReader::keptCharacters);
        }
        // Trimming must keep the newest text: if this "99" were dropped, the next read's "9*"
        // could not complete the marker.
        QCOMPARE(reader.append("99").verdict, Verdict::None);
        QCOMPARE(reader.append("9*").verdict, Verdict::Paid);
        // The marker is the last four of 100,004 bytes in one read, so cutting the text down must
        // not lose its end.
        const IngenicoAnswerReader::Result large = reader.append(QByteArray(100000, 'y') + "666*");
        QCOMPARE(large.verdict, Verdict::NotPaid);
    }
};

KIOSK_TEST(IngenicoAnswerReaderTest)
#include "tst_ingenico_answer_reader.moc"
