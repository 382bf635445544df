/*
 * Checks the bytes the receipt builder collects for a printer, and the text rules under it. Some
 * cases compare the buffer byte for byte, while others decode it into readable lines that show the
 * alignment and each column's dot position and text. Wrapping is tried in the two encodings apart,
 * since Latin-1 counts bytes and UTF-8 counts cells. The remaining tests call ReceiptText,
 * CharacterCells and GraphemeClusters directly, which hold the rules for amounts, cleaning, widths
 * and cutting.
 */
#include "EscPosDecoder.h"
#include "TestMain.h"
#include "printing/CharacterCells.h"
#include "printing/EscPosBuilder.h"
#include "printing/GraphemeClusters.h"
#include "printing/ReceiptText.h"
#include "util/AppError.h"
#include "util/JsonRead.h"

#include <QFile>
#include <QTest>
#include <limits>

namespace {
// A new builder with an empty buffer and no style sent yet, so tests do not affect each other.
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
        // Same style as the line before, so only position, Kanji off, text and line feed are sent.
        b.text(QStringLiteral("C"), EscPosTextStyle::title());
        // Going back to plain takes three commands, as title had changed alignment, bold and size.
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
        // An index into the styles array of the test, whose order these rows must follow.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("size");
        // Each half of the byte holds one factor less one: 2x2 gives 0x11, 4x4 gives 0x33.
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
        // Low byte first: 5c00 is 0x005C, dot 92, and d001 is 0x01D0, dot 464. The line feed comes
        // once, after the last column.
        const QByteArray expected = QByteArray::fromHex(
            "1b240000" "1c2e" "3158"
            "1b245c00" "1c2e" "546561"
            "1b24d001" "1c2e" "322e35" "0a");
        QCOMPARE(b.bytes().toHex(' '), expected.toHex(' '));
    }

    void columnStartsAndCapacities() {
        EscPosBuilder b = latin1();
        QCOMPARE(b.columnStart(0), 0);
        // The starts fit 557 dots shared by twelve units and rounded down: 2 units give 92, 4 give
        // 185, 10 give 464.
        QCOMPARE(b.columnStart(2), 92);
        QCOMPARE(b.columnStart(4), 185);
        QCOMPARE(b.columnStart(10), 464);
        // The capacities fit 12 dots a character, rounded down: 372 / 12 = 31 for the middle
        // column, 93 / 12 = 7 for the last.
        QCOMPARE(b.columnCapacity(0, 92), 7);
        QCOMPARE(b.columnCapacity(92, 464), 31);
        QCOMPARE(b.columnCapacity(464, 557), 7);
    }

    void badColumnWidthsAreRefused_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("sum 11") << QList<int>{2, 8, 1};
        QTest::newRow("sum 13") << QList<int>{2, 8, 3};
        // This row and the next add up to 12, so the sum alone does not find them: each width must
        // be at least 1 too.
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
        // The widths are checked before anything is written, so a refused row leaves no
        // half-printed line.
        QVERIFY(b.bytes().isEmpty());
    }

    void wrappingContinuesInTheSameColumn() {
        EscPosBuilder b = latin1();
        b.row({EscPosColumn::text(2, QStringLiteral("Quantity")), EscPosColumn::text(8, QStringLiteral("Product")),
               EscPosColumn::text(2, QStringLiteral("Price"))});
        // The 70 letters fill 31, 31 and 8 places and the ten digits 7 and 3; the row ends when
        // its longest column does.
        b.row({EscPosColumn::text(2, QStringLiteral("1X")), EscPosColumn::text(8, QString(70, QLatin1Char('n'))),
               EscPosColumn::text(2, QStringLiteral("1234567890"))});
        // A column that has run out still gets its position with no text, so the others stay in
        // place.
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
        // The first text has 23 characters where four units, 185 dots, hold 15. With false nothing
        // is cut: it ends near dot 276, over the empty second column and clear of the third at
        // 464.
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
        // 40 letters are 80 bytes but 40 places, so they split 31 and 9; counted in bytes they
        // would take three rows.
        b.row({EscPosColumn::text(2, {}), EscPosColumn::encoded(8, arabic.toUtf8(), QByteArray("\x1C\x26\x1C\x43\xFF")),
               EscPosColumn::text(2, {})});
        const QStringList lines = decodeLatin1(b);
        QCOMPARE(lines, (QStringList{"[L] 0: | 92:{ar}" + QString(31, QChar(0x0628)) + " | 464:",
                                     "[L] 0: | 92:{ar}" + QString(9, QChar(0x0628)) + " | 464:"}));
        QVERIFY(!b.bytes().contains("\xEF\xBF\xBD"));
        QCOMPARE(b.bytes().count("\x1C\x26\x1C\x43\xFF"), 2);
    }

    // In UTF-8 the wrap counts the cells the characters take, as the printer does: a letter of
    // several bytes takes one, a wide one (CJK, emoji) two, an accent written apart none (it
    // prints over its letter and goes with it); a wide character that would end half outside
    // the column starts the next row.
    void utf8TextWrapsByCells_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        const QString burger = QStringLiteral("\u6C49\u5821");  // two wide letters
        // 30 letters and one é fill the 31 cells, though they are 32 bytes; the second é goes on.
        QTest::newRow("two-byte letters") << QString(30, QLatin1Char('a')) + QStringLiteral("\u00E9\u00E9")
                                          << QStringList{QString(30, 'a') + QStringLiteral("\u00E9"), QStringLiteral("\u00E9")};
        QTest::newRow("three-byte signs") << QString(31, QChar(0x20AC)) + QStringLiteral("x")
                                          << QStringList{QString(31, QChar(0x20AC)), QStringLiteral("x")};
        // The accent adds no cell, so letter 31 keeps it and b starts the next row.
        QTest::newRow("accent written apart at the edge")
            << QString(30, QLatin1Char('a')) + QStringLiteral("e\u0301b")
            << QStringList{QString(30, 'a') + QStringLiteral("e\u0301"), QStringLiteral("b")};
        QTest::newRow("exactly full") << QString(31, QChar(0x00FC)) << QStringList{QString(31, QChar(0x00FC))};
        // 18 wide letters: 15 take 30 cells, a 16th would need 32, so three go on. Seven pairs and
        // one letter make the first row.
        QTest::newRow("wide letters") << burger.repeated(9)
                                      << QStringList{burger.repeated(7) + burger.left(1), burger.right(1) + burger.repeated(1)};
        QTest::newRow("a wide letter at the edge") << QString(30, QLatin1Char('a')) + burger
                                                   << QStringList{QString(30, 'a'), burger};
        // Five cells and 13 emoji of two make exactly 31; the last one goes on.
        QTest::newRow("emoji") << QStringLiteral("Menu ") + QStringLiteral("\U0001F354").repeated(14)
                               << QStringList{QStringLiteral("Menu ") + QStringLiteral("\U0001F354").repeated(13),
                                              QStringLiteral("\U0001F354")};
        // 15 fullwidth letters take 30 cells; the halfwidth sign would fit in the one left, but it
        // comes after the 16th letter and the order is kept.
        QTest::newRow("fullwidth forms") << QStringLiteral("\uFF21").repeated(16) + QStringLiteral("\uFF61")
                                         << QStringList{QStringLiteral("\uFF21").repeated(15), QStringLiteral("\uFF21\uFF61")};
        QTest::newRow("marks take no cell") << QStringLiteral("a\u0308\u0323").repeated(31) + QStringLiteral("b")
                                            << QStringList{QStringLiteral("a\u0308\u0323").repeated(31), QStringLiteral("b")};
        // A syllable of three jamo takes two cells, all from the first one, so 15 fit in 30.
        QTest::newRow("Hangul written as jamo") << QStringLiteral("\u1112\u1161\u11AB").repeated(16)
                                                << QStringList{QStringLiteral("\u1112\u1161\u11AB").repeated(15),
                                                               QStringLiteral("\u1112\u1161\u11AB")};
        // A flag is two regional indicators and a skin tone rides on its emoji: neither is cut.
        const QString flags = QStringLiteral("\U0001F1F9\U0001F1F7\U0001F1E9\U0001F1EA");
        // The string holds two flags of four UTF-16 units each, so left(4) and right(4) are one
        // whole flag. Of the 16 flags 15 fit, at two cells each.
        QTest::newRow("flags stay whole") << flags.repeated(8) << QStringList{flags.repeated(7) + flags.left(4), flags.right(4)};
        const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
        // Emoji and tone count two cells each here, four together: seven take 28, an eighth would
        // need 32.
        QTest::newRow("skin tones stay on their emoji") << thumb.repeated(10) << QStringList{thumb.repeated(7), thumb.repeated(3)};
    }
    void utf8TextWrapsByCells() {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        EscPosBuilder b = utf8();
        // The empty columns on both sides leave the middle one from dot 92 to 464, which is 31
        // cells.
        b.row({EscPosColumn::text(2, {}), EscPosColumn::text(8, name), EscPosColumn::text(2, {})});
        QStringList expected;
        for (const QString& row : rows) expected << QStringLiteral("[L] 0: | 92:") + row + QStringLiteral(" | 464:");
        QCOMPARE(decodeUtf8(b), expected);
    }

    // A row ends only where a character as a reader sees it ends: the fixture's texts with
    // the grapheme clusters Intl.Segmenter cuts them into (grapheme-rows.mjs checks them with
    // Node), each row of a column a run of whole clusters, and the cutting the builder uses the
    // same clusters.
    void rowsEndOnlyWhereAGraphemeClusterEnds() {
        QFile file(QStringLiteral(KIOSK_TEST_FIXTURES "/printing/grapheme-rows.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Json fixture = JsonRead::parse(file.readAll());
        // Without this an empty fixture would pass, as the loop would check nothing.
        QVERIFY(fixture.at("cases").size() >= 10);
        for (const Json& entry : fixture.at("cases")) {
            const QString name = QString::fromStdString(entry.at("name").get<std::string>());
            const QString text = QString::fromStdString(entry.at("text").get<std::string>());
            QList<qsizetype> ends;
            // Counted in UTF-16 units, as QString sizes are, so an emoji adds two or more.
            qsizetype end = 0;
            for (const Json& cluster : entry.at("clusters")) {
                end += QString::fromStdString(cluster.get<std::string>()).size();
                ends.append(end);
            }
            // The clusters joined must give the whole text, or the fixture itself is wrong.
            QCOMPARE(end, text.size());
            QVERIFY2(GraphemeClusters::ends(text) == ends, qPrintable(name));

            EscPosBuilder b = utf8();
            b.row({EscPosColumn::text(2, {}), EscPosColumn::text(8, text), EscPosColumn::text(2, {})});
            QString printed;
            const QStringList rows = decodeUtf8(b);
            QVERIFY2(rows.size() > 1, qPrintable(name));  // every case takes more than one row
            for (const QString& row : rows) {
                const QString prefix = QStringLiteral("[L] 0: | 92:");
                QVERIFY2(row.startsWith(prefix) && row.endsWith(QStringLiteral(" | 464:")), qPrintable(row));
                // 7 is the length of " | 464:"; what is left between prefix and suffix is the text
                // of this row.
                printed += row.mid(prefix.size(), row.size() - prefix.size() - 7);
                // The total printed so far has to be one of the cluster ends.
                QVERIFY2(ends.contains(printed.size()), qPrintable(QStringLiteral("%1: a row ends inside a cluster").arg(name)));
            }
            // No character was lost or printed twice at a row change.
            QCOMPARE(printed, text);
        }
    }

    // In an 8-bit encoding the printer counts bytes: a character written as several letters
    // ("..." for the ellipsis, "OE" for the ligature) takes as many places.
    void latin1TextWrapsByBytes() {
        EscPosBuilder b = latin1();
        // 29 letters and two bytes for OE fill the 31 places; the three dots then go together to
        // the next row.
        b.row({EscPosColumn::text(2, {}), EscPosColumn::text(8, QString(29, QLatin1Char('n')) + QStringLiteral("\u0152\u2026")),
               EscPosColumn::text(2, {})});
        QCOMPARE(decodeLatin1(b), (QStringList{"[L] 0: | 92:" + QString(29, 'n') + "OE | 464:", "[L] 0: | 92:... | 464:"}));
    }

    void cellsOfCharacters_data() {
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("cells");
        const auto row = [](uint code, int cells) { QTest::newRow(qPrintable(QString::number(code, 16))) << code << cells; };
        // Among them are codes just outside the wide ranges: 0xFF61 follows 0xFF60, which takes
        // two cells, and 0x303F lies between wide ones.
        for (const uint code : {0x41u, 0xE9u, 0x0628u, 0xFEFBu, 0x20ACu, 0xFFFDu, 0x0903u, 0x10FFu, 0x303Fu, 0xA4D0u,
                                0xFF61u, 0xFFE8u, 0x1F100u})
            row(code, 1);
        // Some come in pairs, the first and last code of a range, such as 0xAC00 and 0xD7A3.
        for (const uint code : {0x1100u, 0x231Au, 0x2E80u, 0x3000u, 0x3041u, 0x4E00u, 0x9FFFu, 0xAC00u, 0xD7A3u, 0xF900u, 0xFE30u,
                                0xFF01u, 0xFF60u, 0xFFE0u, 0x1F004u, 0x1F354u, 0x1F600u, 0x1F9FFu, 0x20000u, 0x3FFFDu})
            row(code, 2);
        // Marks that print over a letter, jamo that join the one before, and characters with
        // nothing to show.
        for (const uint code : {0x0301u, 0x0651u, 0x20DDu, 0x3099u, 0x1160u, 0x11FFu, 0xD7B0u, 0x00ADu, 0x061Cu, 0x200Bu,
                                0x200Du, 0x200Fu, 0x2066u, 0xFE0Fu, 0xFEFFu, 0xE0001u})
            row(code, 0);
    }
    void cellsOfCharacters() {
        QFETCH(uint, code);
        QFETCH(int, cells);
        QCOMPARE(CharacterCells::of(char32_t(code)), cells);
    }

    // An accent with no letter under it is never lost: in Latin-1 it prints as its spacing
    // form (or "?"), in UTF-8 over a no-break space.
    void anAccentWithoutItsLetterPrints_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("inLatin1");
        // A no-break space stands in front only where there is no letter or blank for the accent
        // to sit on.
        QTest::addColumn<QString>("inUtf8");
        // The literal is split after \xB4 because C and a would be read as more digits of the
        // escape.
        QTest::newRow("acute first") << QStringLiteral("\u0301Cafe") << QByteArray("\xB4" "Cafe")
                                     << QStringLiteral("\u00A0\u0301Cafe");
        QTest::newRow("diaeresis after a blank") << QStringLiteral("* \u0308x") << QByteArray("* \xA8x") << QStringLiteral("* \u0308x");
        // The Latin-1 bytes start with the cedilla, which canonical order puts before the grave;
        // UTF-8 keeps the order given.
        QTest::newRow("grave and cedilla, in their canonical order") << QStringLiteral("\u0300\u0327") << QByteArray("\xB8`") << QStringLiteral("\u00A0\u0300\u0327");
        QTest::newRow("no spacing form") << QStringLiteral("\u0323x") << QByteArray("?x") << QStringLiteral("\u00A0\u0323x");
        // The accent has a letter, so this is not the lost case: Latin-1 prints q alone, without a
        // "?".
        QTest::newRow("on a letter Latin-1 lacks") << QStringLiteral("q\u0301") << QByteArray("q") << QStringLiteral("q\u0301");
        // The direction mark is left out and does not count as a letter, so the accent still
        // stands alone.
        QTest::newRow("after an invisible mark") << QStringLiteral("\u200F\u0301a") << QByteArray("\xB4" "a")
                                                 << QStringLiteral("\u00A0\u0301a");
    }
    void anAccentWithoutItsLetterPrints() {
        QFETCH(QString, text);
        QFETCH(QByteArray, inLatin1);
        QFETCH(QString, inUtf8);
        QCOMPARE(latin1().encode(text), inLatin1);
        QCOMPARE(utf8().encode(text), inUtf8.toUtf8());
    }

    // Characters that print nothing are left out in either encoding: a direction mark, the
    // Arabic letter mark or a zero-width no-break space inside a Latin name changes nothing.
    void invisibleCharactersAreLeftOut_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Arabic letter mark") << QStringLiteral("Bur\u061Cger");
        QTest::newRow("zero-width no-break space") << QStringLiteral("\uFEFFBur\uFEFFger");
        QTest::newRow("direction marks") << QStringLiteral("\u200EBurger\u200F");
        QTest::newRow("embedding and isolate") << QStringLiteral("\u202BBur\u202Cg\u2067er\u2069");
        QTest::newRow("joiners and soft hyphen") << QStringLiteral("Bur\u200D\u200Cg\u00ADer");
        QTest::newRow("variation selector") << QStringLiteral("Burger\uFE0F");
    }
    void invisibleCharactersAreLeftOut() {
        QFETCH(QString, text);
        // All rows give the same plain bytes, in both encodings.
        QCOMPARE(latin1().encode(text), QByteArray("Burger"));
        QCOMPARE(utf8().encode(text), QByteArray("Burger"));
    }

    // A lone surrogate half has no UTF-8 form: the stand-in every document of the kiosk uses.
    void aLoneSurrogateHalfIsTheReplacementCharacter() {
        // The two halves of U+1F354 with a blank between them, so neither finds its partner.
        const QString text = QStringLiteral("Tea") + QChar(0xD83C) + QStringLiteral(" ") + QChar(0xDF54);
        QCOMPARE(utf8().encode(text), QByteArray("Tea\xEF\xBF\xBD \xEF\xBF\xBD"));
        QCOMPARE(latin1().encode(text), QByteArray("Tea? ?"));
        // Next to each other the same halves are one character of four bytes.
        QCOMPARE(utf8().encode(QStringLiteral("\U0001F354")), QByteArray("\xF0\x9F\x8D\x94"));
    }

    // What Latin-1 cannot hold prints as a close letter, or "?" where there is none.
    void latin1PrintsACloseLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1 stays") << QStringLiteral("Caf\u00E9 \u00FF \u00DF") << QByteArray("Caf\xE9 \xFF \xDF");
        QTest::newRow("euro sign") << QStringLiteral("Menu 5\u20AC") << QByteArray("Menu 5E");
        QTest::newRow("Turkish, unfolded") << QStringLiteral("Sipari\u015F kay\u0131t d\u0131\u015F\u0131 \u011E\u0130")
                                           << QByteArray("Siparis kayit disi GI");
        // ó is in Latin-1 and stays; the literal is split so that d is not read as a hex digit.
        QTest::newRow("accents of other languages") << QStringLiteral("\u0160\u010Devapi \u0150z \u0219 \u0142\u00F3d\u017A")
                                                    << QByteArray("Scevapi Oz s l\xF3" "dz");
        // Letter and accent count as one: e with its acute becomes the single é, and the dotless i
        // with a dot becomes i.
        QTest::newRow("an accent written apart") << QStringLiteral("Cafe\u0301 \u0131\u0307") << QByteArray("Caf\xE9 i");
        QTest::newRow("ligatures and marks") << QStringLiteral("\u0152uf \u0153 \uFB01 1\u20132 \u201CHot\u201D \u2026 \u2122")
                                             << QByteArray("OEuf oe fi 1-2 \"Hot\" ... TM");
        // One "?" for each character, also for the emoji that takes two UTF-16 units.
        QTest::newRow("no close letter") << QStringLiteral("\u0427\u0430\u0439 \u8336 \U0001F354") << QByteArray("??? ? ?");
    }
    void latin1PrintsACloseLetter() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(latin1().encode(text), bytes);
        EscPosBuilder b = latin1();
        b.text(text, EscPosTextStyle::plain());
        // text() has to send the same bytes as encode(), right before the line feed.
        QVERIFY(b.bytes().endsWith(bytes + '\n'));
        // UTF-8 needs no close letters; only the typographic marks are replaced.
        QCOMPARE(utf8().encode(text), EscPosBuilder::plainMarks(text).toUtf8());
    }

    void typographicMarksBecomePlain_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("right quote") << QStringLiteral("Joe\u2019s") << QByteArray("Joe's");
        // Latin-1 has this sign and the guillemet, yet both are replaced, and in UTF-8 as well.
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
        // The rule is a line of 48 hyphens. feed(2) is one command, while cut() sends five single
        // line feeds before it cuts.
        QCOMPARE(decodeLatin1(b), (QStringList{"[L] " + QString(48, '-'), "feed 2", "lf", "lf", "lf", "lf", "lf", "cut"}));
        QVERIFY(b.bytes().endsWith(QByteArray::fromHex("0a0a0a0a0a1d5630")));
    }

    void anUnknownCapabilityProfileIsAnError() {
        QCOMPARE(EscPosCapabilityProfile::load(QStringLiteral("default")).name, QStringLiteral("default"));
        // An unknown name is refused and not replaced by the default profile.
        QVERIFY_THROWS_EXCEPTION(AppError, EscPosCapabilityProfile::load(QStringLiteral("TM-T88")));
    }

    void amountsAreRoundedToCentsThenWrittenShortest_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The product is slightly above 3.3 as a double; rounding to cents first removes the tail.
        QTest::newRow("3 x 1.1") << 3 * 1.1 << "3.3";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("half") << 12.5 << "12.5";
        // At least one decimal is written, also for whole amounts.
        QTest::newRow("whole") << 10.0 << "10.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        // Rounds to zero and must not print as -0.0.
        QTest::newRow("tiny negative") << -0.001 << "0.0";
        QTest::newRow("rounds up") << 19.999 << "20.0";
        QTest::newRow("cents") << 7.05 << "7.05";
        QTest::newRow("large") << 123456.78 << "123456.78";
        QTest::newRow("negative") << -4.5 << "-4.5";
        // Written out in full, every digit of the double: 64 bytes of room were too few.
        QTest::newRow("1e64") << 1e64 << "10000000000000000213204190094543968723012578712679649467743338496.0";
    }
    void amountsAreRoundedToCentsThenWrittenShortest() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ReceiptText::amount(value), text);
    }

    // An amount that is no number cannot be printed: the printout fails, nothing is written.
    void anAmountThatIsNoNumberIsAnError() {
        for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()})
            QVERIFY_THROWS_EXCEPTION(AppError, ReceiptText::amount(value));
    }

    // The builder cleans every text and column it is given, whoever made it: no control
    // character reaches the paper from a line, a column of text or of bytes encoded already.
    void everyColumnIsCleaned() {
        // Holds ESC, GS and a line separator, each in a place where a command or a new line could
        // begin.
        const QString hostile = QStringLiteral("a\x1B@b\x1DV0c\u2028d");
        for (EscPosBuilder b : {latin1(), utf8()}) {
            b.text(hostile, EscPosTextStyle::centred());
            // The second column is passed as finished bytes and the third ends in a line feed;
            // both go through the same cleaning.
            b.row({EscPosColumn::text(2, hostile), EscPosColumn::encoded(8, hostile.toUtf8()), EscPosColumn::text(2, QStringLiteral("9.5\n"))});
            const QStringList lines = EscPosDecoder::decode(
                b.bytes(), b.encoding() == EscPosEncoding::Utf8 ? EscPosDecoder::Text::Utf8 : EscPosDecoder::Text::Latin1);
            QVERIFY2(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("??")), qPrintable(lines.join(QLatin1Char('\n'))));
            QVERIFY(!b.bytes().contains("\x1B@"));
            QVERIFY(!b.bytes().contains("\x1DV"));
            // Each of the three characters became one blank; the @ and V0 after them stay as plain
            // text.
            QVERIFY(lines.first().endsWith(QStringLiteral("a @b V0c d")));
        }
    }

    // Every control character, C0 and C1 alike, becomes a blank; everything else stays.
    void onlyPrintableTextReachesThePaper() {
        QString controls;
        for (char16_t u = 0; u < 0x20; ++u) controls += QChar(u);
        // DEL and the C1 range, 33 characters, after the 32 of C0: 65 blanks are expected, one for
        // one.
        for (char16_t u = 0x7F; u <= 0x9F; ++u) controls += QChar(u);
        QCOMPARE(ReceiptText::printable(controls), QString(controls.size(), QLatin1Char(' ')));
        // The tilde and the no-break space sit right beside the range replaced, at 0x7E and 0xA0.
        const QString kept = QStringLiteral(" ~\u00A0\u00E9\u0628\u20AC\U0001F354");
        QCOMPARE(ReceiptText::printable(kept), kept);
        // CR, LF and tab give three blanks; they are not merged into one.
        QCOMPARE(ReceiptText::printable(QStringLiteral("A\x1b@B\r\n\tC")), QStringLiteral("A @B   C"));
        QCOMPARE(ReceiptText::printable(QStringLiteral("A\u2028B\u2029C")), QStringLiteral("A B C"));
    }

    void turkishLettersFold() {
        QCOMPARE(ReceiptText::fold(QStringLiteral("\u00E7\u00C7\u011F\u011E\u0131\u0130\u00F6\u00D6\u015F\u015E\u00FC\u00DC")),
                 QStringLiteral("cCgGiIoOsSuU"));
        // Only the Turkish letters fold: é has an accent too and stays.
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
        // Lies between two Arabic ranges of the same block, so a single span from U+FB50 on would
        // be wrong.
        QTest::newRow("gap in A") << QStringLiteral("\uFDD0") << false;
        QTest::newRow("presentation A end") << QStringLiteral("\uFDF0") << true;
        // The end of the block counts as Arabic here, although encode() leaves this character out.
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
