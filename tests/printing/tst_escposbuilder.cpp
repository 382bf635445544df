#include "EscPosDecoder.h"
#include "TestMain.h"
#include "printing/EscPosBuilder.h"
#include "printing/ReceiptText.h"
#include "util/AppError.h"

#include <QTest>

namespace {
EscPosBuilder latin1() { return EscPosBuilder(EscPosCapabilityProfile::load(QStringLiteral("default")), EscPosEncoding::Latin1); }
EscPosBuilder utf8() { return EscPosBuilder(EscPosCapabilityProfile::load(QStringLiteral("default")), EscPosEncoding::Utf8); }
QStringList decodeLatin1(const EscPosBuilder& b) { return EscPosDecoder::decode(b.bytes(), EscPosDecoder::Text::Latin1); }
QStringList decodeUtf8(const EscPosBuilder& b) { return EscPosDecoder::decode(b.bytes(), EscPosDecoder::Text::Utf8); }
}  // namespace

class EscPosBuilderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The exact command order of text lines: position, only the changed style commands
    // (alignment, bold, size), Kanji off, text, line feed. A printout starts plain.
    void textLinesSendOnlyTheStyleThatChanged() {
        EscPosBuilder b = latin1();
        b.text(QStringLiteral("AB"), EscPosTextStyle::title());
        b.text(QStringLiteral("C"), EscPosTextStyle::title());
        b.text(QStringLiteral("D"), EscPosTextStyle::plain());
        b.text(QStringLiteral("E"), EscPosTextStyle::number());
        const QByteArray expected = QByteArray::fromHex(
            "1b240000" "1b6131" "1b4501" "1d2111" "1c2e" "4142" "0a"
            "1b240000" "1c2e" "43" "0a"
            "1b240000" "1b6130" "1b4500" "1d2100" "1c2e" "44" "0a"
            "1b240000" "1b6131" "1b4501" "1d2133" "1c2e" "45" "0a");
        QCOMPARE(b.bytes().toHex(' '), expected.toHex(' '));
    }

    void styleSizeBytes_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("size");
        QTest::newRow("title 2x2") << 0 << 0x11;
        QTest::newRow("centred 1x1") << 1 << 0x00;
        QTest::newRow("number 4x4") << 2 << 0x33;
        QTest::newRow("notice 3x3") << 3 << 0x22;
        QTest::newRow("plain 1x1") << 4 << 0x00;
    }
    void styleSizeBytes() {
        QFETCH(int, style);
        QFETCH(int, size);
        const EscPosTextStyle styles[] = {EscPosTextStyle::title(), EscPosTextStyle::centred(), EscPosTextStyle::number(),
                                          EscPosTextStyle::notice(), EscPosTextStyle::plain()};
        QCOMPARE(int(styles[style].sizeByte()), size);
    }

    // A row: each column at its dot position (little-endian), plain style, Kanji off, bytes.
    void rowBytesPlaceColumnsAtTheirDots() {
        EscPosBuilder b = latin1();
        b.row({EscPosColumn::text(2, QStringLiteral("1X")), EscPosColumn::text(8, QStringLiteral("Tea")),
               EscPosColumn::text(2, QStringLiteral("2.5"))});
        const QByteArray expected = QByteArray::fromHex(
            "1b240000" "1c2e" "3158"
            "1b245c00" "1c2e" "546561"
            "1b24d001" "1c2e" "322e35" "0a");
        QCOMPARE(b.bytes().toHex(' '), expected.toHex(' '));
    }

    void columnStartsAndCapacities() {
        EscPosBuilder b = latin1();
        QCOMPARE(b.columnStart(0), 0);
        QCOMPARE(b.columnStart(2), 92);
        QCOMPARE(b.columnStart(4), 185);
        QCOMPARE(b.columnStart(10), 464);
        QCOMPARE(b.columnCapacity(0, 92), 7);
        QCOMPARE(b.columnCapacity(92, 464), 31);
        QCOMPARE(b.columnCapacity(464, 557), 7);
    }

    void badColumnWidthsAreRefused_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("sum 11") << QList<int>{2, 8, 1};
        QTest::newRow("sum 13") << QList<int>{2, 8, 3};
        QTest::newRow("zero width") << QList<int>{0, 10, 2};
        QTest::newRow("too wide") << QList<int>{13, -1};
        QTest::newRow("no columns") << QList<int>{};
    }
    void badColumnWidthsAreRefused() {
        QFETCH(QList<int>, widths);
        QList<EscPosColumn> columns;
        for (int w : widths) columns << EscPosColumn::text(w, QStringLiteral("x"));
        EscPosBuilder b = latin1();
        QVERIFY_THROWS_EXCEPTION(AppError, b.row(columns));
        QVERIFY(b.bytes().isEmpty());
    }

    void wrappingContinuesInTheSameColumn() {
        EscPosBuilder b = latin1();
        b.row({EscPosColumn::text(2, QStringLiteral("Quantity")), EscPosColumn::text(8, QStringLiteral("Product")),
               EscPosColumn::text(2, QStringLiteral("Price"))});
        b.row({EscPosColumn::text(2, QStringLiteral("1X")), EscPosColumn::text(8, QString(70, QLatin1Char('n'))),
               EscPosColumn::text(2, QStringLiteral("1234567890"))});
        QCOMPARE(decodeLatin1(b), (QStringList{
                                      "[L] 0:Quantit | 92:Product | 464:Price",
                                      "[L] 0:y | 92: | 464:",
                                      "[L] 0:1X | 92:" + QString(31, 'n') + " | 464:1234567",
                                      "[L] 0: | 92:" + QString(31, 'n') + " | 464:890",
                                      "[L] 0: | 92:" + QString(8, 'n') + " | 464:",
                                  }));
    }

    void anUnwrappedRowRunsOnPastItsColumn() {
        EscPosBuilder b = latin1();
        b.row({EscPosColumn::text(4, QStringLiteral("25 Dec 2026 (Wednesday)")), EscPosColumn::text(6, {}),
               EscPosColumn::text(2, QStringLiteral("09:05"))},
              false);
        QCOMPARE(decodeLatin1(b), QStringList{"[L] 0:25 Dec 2026 (Wednesday) | 185: | 464:09:05"});
    }

    // Pre-encoded UTF-8 columns are cut between characters only, and every row of the
    // column repeats its mode prefix, so the continuation prints as the same script. The
    // prefix is a command: it takes no place, and each letter takes one whatever its bytes.
    void wrappingNeverSplitsAUtf8Character() {
        EscPosBuilder b = latin1();
        const QString arabic(40, QChar(0x0628));  // 40 letters of two bytes each
        b.row({EscPosColumn::text(2, {}), EscPosColumn::encoded(8, arabic.toUtf8(), QByteArray("\x1C\x26\x1C\x43\xFF")),
               EscPosColumn::text(2, {})});
        const QStringList lines = decodeLatin1(b);
        QCOMPARE(lines, (QStringList{"[L] 0: | 92:{ar}" + QString(31, QChar(0x0628)) + " | 464:",
                                     "[L] 0: | 92:{ar}" + QString(9, QChar(0x0628)) + " | 464:"}));
        QVERIFY(!b.bytes().contains("\xEF\xBF\xBD"));
        QCOMPARE(b.bytes().count("\x1C\x26\x1C\x43\xFF"), 2);
    }

    // The wrap counts characters as printed: a letter of several bytes is one, an accent
    // written apart prints over its letter and goes with it.
    void utf8TextWrapsByPrintedCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two-byte letters") << QString(30, QLatin1Char('a')) + QStringLiteral("\u00E9\u00E9")
                                          << QStringList{QString(30, 'a') + QStringLiteral("\u00E9"), QStringLiteral("\u00E9")};
        QTest::newRow("three-byte signs") << QString(31, QChar(0x20AC)) + QStringLiteral("x")
                                          << QStringList{QString(31, QChar(0x20AC)), QStringLiteral("x")};
        QTest::newRow("accent written apart at the edge")
            << QString(30, QLatin1Char('a')) + QStringLiteral("e\u0301b")
            << QStringList{QString(30, 'a') + QStringLiteral("e\u0301"), QStringLiteral("b")};
        QTest::newRow("exactly full") << QString(31, QChar(0x00FC)) << QStringList{QString(31, QChar(0x00FC))};
    }
    void utf8TextWrapsByPrintedCharacters() {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        EscPosBuilder b = utf8();
        b.row({EscPosColumn::text(2, {}), EscPosColumn::text(8, name), EscPosColumn::text(2, {})});
        QStringList expected;
        for (const QString& row : rows) expected << QStringLiteral("[L] 0: | 92:") + row + QStringLiteral(" | 464:");
        QCOMPARE(decodeUtf8(b), expected);
    }

    // What Latin-1 cannot hold prints as a close letter, or "?" where there is none.
    void latin1PrintsACloseLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1 stays") << QStringLiteral("Caf\u00E9 \u00FF \u00DF") << QByteArray("Caf\xE9 \xFF \xDF");
        QTest::newRow("euro sign") << QStringLiteral("Menu 5\u20AC") << QByteArray("Menu 5E");
        QTest::newRow("Turkish, unfolded") << QStringLiteral("Sipari\u015F kay\u0131t d\u0131\u015F\u0131 \u011E\u0130")
                                           << QByteArray("Siparis kayit disi GI");
        QTest::newRow("accents of other languages") << QStringLiteral("\u0160\u010Devapi \u0150z \u0219 \u0142\u00F3d\u017A")
                                                    << QByteArray("Scevapi Oz s l\xF3" "dz");
        QTest::newRow("an accent written apart") << QStringLiteral("Cafe\u0301 \u0131\u0307") << QByteArray("Caf\xE9 i");
        QTest::newRow("ligatures and marks") << QStringLiteral("\u0152uf \u0153 \uFB01 1\u20132 \u201CHot\u201D \u2026 \u2122")
                                             << QByteArray("OEuf oe fi 1-2 \"Hot\" ... TM");
        QTest::newRow("no close letter") << QStringLiteral("\u0427\u0430\u0439 \u8336 \U0001F354") << QByteArray("??? ? ?");
    }
    void latin1PrintsACloseLetter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(latin1().encode(text), bytes);
        EscPosBuilder b = latin1();
        b.text(text, EscPosTextStyle::plain());
        QVERIFY(b.bytes().endsWith(bytes + '\n'));
        QCOMPARE(utf8().encode(text), EscPosBuilder::plainMarks(text).toUtf8());
    }

    void typographicMarksBecomePlain_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("right quote") << QStringLiteral("Joe\u2019s") << QByteArray("Joe's");
        QTest::newRow("acute accent") << QStringLiteral("Joe\u00B4s") << QByteArray("Joe's");
        QTest::newRow("guillemet") << QStringLiteral("\u00BBHot") << QByteArray("\"Hot");
        QTest::newRow("bullet") << QStringLiteral("\u2022 Tea") << QByteArray(". Tea");
    }
    void typographicMarksBecomePlain() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(latin1().encode(text), bytes);
        QCOMPARE(utf8().encode(text), bytes);
    }

    void ruleFeedAndCut() {
        EscPosBuilder b = latin1();
        b.rule();
        b.feed(2);
        b.cut();
        QCOMPARE(decodeLatin1(b), (QStringList{"[L] " + QString(48, '-'), "feed 2", "lf", "lf", "lf", "lf", "lf", "cut"}));
        QVERIFY(b.bytes().endsWith(QByteArray::fromHex("0a0a0a0a0a1d5630")));
    }

    void anUnknownCapabilityProfileIsAnError() {
        QCOMPARE(EscPosCapabilityProfile::load(QStringLiteral("default")).name, QStringLiteral("default"));
        QVERIFY_THROWS_EXCEPTION(AppError, EscPosCapabilityProfile::load(QStringLiteral("TM-T88")));
    }

    void amountsAreRoundedToCentsThenWrittenShortest_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 x 1.1") << 3 * 1.1 << "3.3";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("whole") << 10.0 << "10.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("tiny negative") << -0.001 << "0.0";
        QTest::newRow("rounds up") << 19.999 << "20.0";
        QTest::newRow("cents") << 7.05 << "7.05";
        QTest::newRow("large") << 123456.78 << "123456.78";
        QTest::newRow("negative") << -4.5 << "-4.5";
    }
    void amountsAreRoundedToCentsThenWrittenShortest() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ReceiptText::amount(value), text);
    }

    // Every control character, C0 and C1 alike, becomes a blank; everything else stays.
    void onlyPrintableTextReachesThePaper() {
        QString controls;
        for (char16_t u = 0; u < 0x20; ++u) controls += QChar(u);
        for (char16_t u = 0x7F; u <= 0x9F; ++u) controls += QChar(u);
        QCOMPARE(ReceiptText::printable(controls), QString(controls.size(), QLatin1Char(' ')));
        const QString kept = QStringLiteral(" ~\u00A0\u00E9\u0628\u20AC\U0001F354");
        QCOMPARE(ReceiptText::printable(kept), kept);
        QCOMPARE(ReceiptText::printable(QStringLiteral("A\x1b@B\r\n\tC")), QStringLiteral("A @B   C"));
    }

    void turkishLettersFold() {
        QCOMPARE(ReceiptText::fold(QStringLiteral("\u00E7\u00C7\u011F\u011E\u0131\u0130\u00F6\u00D6\u015F\u015E\u00FC\u00DC")),
                 QStringLiteral("cCgGiIoOsSuU"));
        QCOMPARE(ReceiptText::fold(QStringLiteral("Caf\u00E9 \u20AC")), QStringLiteral("Caf\u00E9 \u20AC"));
    }

    void arabicBlocks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("latin") << QStringLiteral("Burger") << false;
        QTest::newRow("basic block") << QStringLiteral("a\u0628") << true;
        QTest::newRow("supplement") << QStringLiteral("\u0750") << true;
        QTest::newRow("extended-A") << QStringLiteral("\u08A0") << true;
        QTest::newRow("presentation A") << QStringLiteral("\uFB50") << true;
        QTest::newRow("gap in A") << QStringLiteral("\uFDD0") << false;
        QTest::newRow("presentation A end") << QStringLiteral("\uFDF0") << true;
        QTest::newRow("presentation B") << QStringLiteral("\uFEFF") << true;
        QTest::newRow("hebrew") << QStringLiteral("\u05D0") << false;
    }
    void arabicBlocks() {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QCOMPARE(ReceiptText::containsArabic(text), arabic);
    }
};

KIOSK_TEST(EscPosBuilderTest)
#include "tst_escposbuilder.moc"
