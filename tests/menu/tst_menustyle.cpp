/*
 * Checks the menu's layout arithmetic and its theme parsing as pure values, without building any
 * QML. The layout tests feed a screen size and flags to MenuMetrics::compute and compare the
 * resulting numbers, while the theme tests wrap a KioskTheme in settings and compare what
 * MenuTheme::of makes of it. Table-driven tests take their rows from the slot of the same name
 * ending in _data, which Qt Test runs first. The theme tests create a TestWorld before they read a
 * theme, and cleanup clears the global variables after each test function and each data row.
 */
#include "TestWorld.h"
#include "TestMain.h"
#include "state/SettingProvider.h"
#include "ui/MenuMetrics.h"
#include "ui/MenuTheme.h"

#include <QTest>

namespace {

// The result always holds a value, so MenuTheme::of has to look into the theme itself; the case
// without any settings is tested by passing std::nullopt instead.
std::optional<SettingsModel> withTheme(const KioskTheme& theme) {
    SettingsModel settings;
    settings.kioskThemeSettings.kioskTheme = theme;
    return settings;
}

// Absolute tolerance for sizes of up to a few thousand: products such as 1080 * 0.23 need not give
// exactly the double written as 248.4, yet a real layout difference is far larger than 1e-9.
bool near(double a, double b) { return qAbs(a - b) < 1e-9; }

}  // namespace

// The menu's sizes and theme values, with their defaults.
class MenuStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { GVariables::clear(); }

    // Each value must have exactly its column's type, hence 810.0 and not 810 for a double. The
    // expected tile widths equal the area divided by the columns, less 22: 810 / 3 - 22 = 248, and
    // 810 / 4 - 22 = 180.5.
    void portraitTiles_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<bool>("settingsLandscape");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<double>("areaWidth");
        QTest::addColumn<double>("tileWidth");
        QTest::addColumn<double>("tileHeight");
        QTest::addColumn<double>("pictureHeight");
        QTest::addColumn<double>("columnWidth");
        const QSizeF tall(1080, 1920);
        QTest::newRow("desktop, 2 columns") << tall << false << false << 2 << 810.0 << 383.0 << 229.1 << 153.6 << 248.4;
        QTest::newRow("desktop, 3 columns") << tall << false << false << 3 << 810.0 << 248.0 << 261.5 << 153.6 << 248.4;
        QTest::newRow("desktop, 4 columns") << tall << false << false << 4 << 810.0 << 180.5 << 190.625 << 76.8 << 248.4;
        // Same widths as the desktop rows, but other heights: the tablet flag changes only the
        // tile's and the picture's height.
        QTest::newRow("tablet, 2 columns") << tall << false << true << 2 << 810.0 << 383.0 << 302.0 << 153.6 << 248.4;
        QTest::newRow("tablet, 4 columns") << tall << false << true << 4 << 810.0 << 180.5 << 221.0 << 192.0 << 248.4;
        // The settings state says landscape: the wider area and the taller pictures.
        const QSizeF wide(1920, 1080);
        QTest::newRow("landscape, 3 columns") << wide << true << false << 3 << 1478.4 << 470.8 << 495.44 << 324.0 << 403.2;
        QTest::newRow("landscape, 5 columns") << wide << true << false << 5 << 1478.4 << 273.68 << 288.464 << 108.0 << 403.2;
        // A count of 0 cannot divide the area, so it must give the same figures as the row with 3
        // columns.
        QTest::newRow("a count of 0") << tall << false << false << 0 << 810.0 << 248.0 << 261.5 << 153.6 << 248.4;
    }
    void portraitTiles() {
        QFETCH(QSizeF, screen);
        QFETCH(bool, settingsLandscape);
        QFETCH(bool, tablet);
        QFETCH(int, rowCount);
        QFETCH(double, areaWidth);
        QFETCH(double, tileWidth);
        QFETCH(double, tileHeight);
        QFETCH(double, pictureHeight);
        QFETCH(double, columnWidth);
        const MenuMetrics m = MenuMetrics::compute(
            {.screen = screen, .settingsLandscape = settingsLandscape, .tablet = tablet, .rowCount = rowCount});
        QVERIFY(near(m.productAreaWidth, areaWidth));
        // A failed near() would show only the expression, so the message carries the computed
        // number.
        QVERIFY2(near(m.productTileWidth, tileWidth), qPrintable(QString::number(m.productTileWidth)));
        QVERIFY2(near(m.productTileHeight, tileHeight), qPrintable(QString::number(m.productTileHeight)));
        QVERIFY2(near(m.productPictureHeight, pictureHeight), qPrintable(QString::number(m.productPictureHeight)));
        QVERIFY(near(m.categoryColumnWidth, columnWidth));
        // Each tile has 10 left and right and 20 below; the columns fit in the area.
        QVERIFY(near(m.productCellWidth, tileWidth + 20));
        QVERIFY(near(m.productCellHeight, tileHeight + 20));
        // For 3 columns the cells are 248 + 20 = 268 wide and take 804 of the 810; if they took
        // more, the last column would no longer fit in its row.
        QVERIFY(m.productColumns * m.productCellWidth <= m.productAreaWidth);
    }

    void theTextBlockTakesWhatThePictureLeaves() {
        // 229.1 - (153.6 + 12)
        MenuMetrics m = MenuMetrics::compute({.screen = QSizeF(1080, 1920), .rowCount = 2});
        QVERIFY(near(m.productTextHeight, 63.5));
        // A picture taller than the tile (the settings state still says landscape while the
        // screen is high): the block takes the whole tile.
        m = MenuMetrics::compute({.screen = QSizeF(1080, 1920), .settingsLandscape = true, .rowCount = 3});
        // Confirms first that the picture and its 12 really exceed the tile; otherwise the next
        // check would not reach the case where subtracting would give a negative height.
        QVERIFY(m.productTileHeight < m.productPictureHeight + 12);
        QVERIFY(near(m.productTextHeight, m.productTileHeight));
    }

    void categoryCardsAndTheStrip() {
        MenuMetrics m = MenuMetrics::compute({.screen = QSizeF(1920, 1080), .settingsLandscape = true});
        QVERIFY(near(m.categoryCardWidth, 345.6));
        // The portrait case below expects the same 268.8: the card height follows the screen's
        // longer side, 1920 in both.
        QVERIFY(near(m.categoryCardHeight, 268.8));
        QVERIFY(near(m.categoryStripHeight, 216));
        QCOMPARE(m.categoryStripSpacing, 24.0);
        QCOMPARE(m.categoryStripPadding, 16.0);
        // The strip's padding of 16 is taken off above and below, which leaves 184.
        QVERIFY(near(m.stripCardHeight, 216 - 32));  // the strip gives the card its height
        QVERIFY(near(m.horizontalRowHeight, 324));
        QCOMPARE(m.horizontalColumns, 5);
        // The row's width is passed in, not taken from the screen: 1000 gives tiles of 190.4.
        QVERIFY(near(m.horizontalTileWidth(1000), (1000 - 48) / 5.0));
        m = MenuMetrics::compute({.screen = QSizeF(1920, 1080), .settingsLandscape = true, .tablet = true});
        QCOMPARE(m.categoryStripSpacing, 60.0);
        QCOMPARE(m.categoryStripPadding, 12.0);
        // Portrait: the column gives the card its width.
        m = MenuMetrics::compute({.screen = QSizeF(1080, 1920)});
        QVERIFY(near(m.columnCardWidth, 248.4));
        QVERIFY(near(m.categoryCardHeight, 268.8));
    }

    // A step is 360 in either direction, then held between 0 and the furthest offset, here 1000:
    // 100 - 360 = -260 becomes 0, and 900 + 360 = 1260 becomes 1000.
    void theStripScrollsByStepsWithinTheList_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("target");
        QTest::newRow("on") << 0.0 << 1 << 360.0;
        QTest::newRow("back") << 720.0 << -1 << 360.0;
        QTest::newRow("back from near the start") << 100.0 << -1 << 0.0;
        QTest::newRow("on near the end") << 900.0 << 1 << 1000.0;
    }
    void theStripScrollsByStepsWithinTheList() {
        QFETCH(double, offset);
        QFETCH(int, direction);
        QFETCH(double, target);
        QCOMPARE(MenuMetrics().stripScrollTarget(offset, direction, 1000), target);
        // With a negative furthest offset the lower bound must win, so each row ends at exactly 0
        // and never at -50.
        QCOMPARE(MenuMetrics().stripScrollTarget(offset, direction, -50), 0.0);  // a list shorter than the strip
    }

    // Settings can be missing at three levels: none at all, settings left as constructed, and a
    // theme with no values set. All three must compare equal, so the field checks on one of them
    // hold for the others.
    void theThemeHasItsDefaults() {
        TestWorld world;
        const MenuTheme none = MenuTheme::of(std::nullopt);
        QCOMPARE(none, MenuTheme::of(SettingsModel{}));
        QCOMPARE(none, MenuTheme::of(withTheme(KioskTheme{})));
        QCOMPARE(none.backgroundColor, QColor(Qt::white));
        QCOMPARE(none.categoryTextColor, QColor(Qt::white));
        // The reverse of white, half transparent.
        QCOMPARE(none.categoryBackgroundColor.rgb(), QColor(Qt::black).rgb());
        // Half of 255 is 127.5, rounded up. The colour is compared through rgb(), which ignores
        // alpha, so the two are checked apart.
        QCOMPARE(none.categoryBackgroundColor.alpha(), 128);
        QCOMPARE(none.categoryFontSize, 18);
        QCOMPARE(none.categoryRowCount, 3);
        QCOMPARE(none.productBackgroundColor, QColor(Qt::white));
        QCOMPARE(none.productTitleColor, QColor(Qt::black));
        QCOMPARE(none.productFontSize, 16);
    }

    // Colours are six hexadecimal digits without a hash, in either case.
    void theThemeValuesApply() {
        TestWorld world;
        KioskTheme theme;
        theme.backgroundColor = QStringLiteral("FAFAF0");
        theme.categoryTextColor = QStringLiteral("101010");
        theme.transparency = 25;
        theme.categoryFontSize = 22;
        theme.categoryRowCount = 4;
        theme.productBackgroundColor = QStringLiteral("eeeeee");
        theme.productTitleColor = QStringLiteral("333333");
        theme.productFontSize = 14;
        const MenuTheme t = MenuTheme::of(withTheme(theme));
        QCOMPARE(t.backgroundColor, QColor(0xFA, 0xFA, 0xF0));
        QCOMPARE(t.categoryTextColor, QColor(0x10, 0x10, 0x10));
        // The reverse is plain black or white, not the inverted colour: 101010 gives white, where
        // inverting would give EFEFEF.
        QCOMPARE(t.categoryBackgroundColor.rgb(), QColor(Qt::white).rgb());  // the reverse of a dark text
        // The transparency value acts as a percentage of opacity: 25 gives 255 * 0.25 = 63.75,
        // rounded to 64.
        QCOMPARE(t.categoryBackgroundColor.alpha(), 64);
        QCOMPARE(t.categoryFontSize, 22);
        QCOMPARE(t.categoryRowCount, 4);
        QCOMPARE(t.productBackgroundColor, QColor(0xee, 0xee, 0xee));
        QCOMPARE(t.productTitleColor, QColor(0x33, 0x33, 0x33));
        QCOMPARE(t.productFontSize, 14);
    }

    // QColor itself would accept "red" and "#00ff00", so the six-digit form has to be checked
    // before a string is handed to it.
    void aValueThatIsNoColourFallsBackToItsDefault_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("a name") << "red";
        QTest::newRow("with a hash") << "#00ff00";
        QTest::newRow("eight digits") << "ff00ff00";
        QTest::newRow("not hexadecimal") << "00gg00";
    }
    void aValueThatIsNoColourFallsBackToItsDefault() {
        QFETCH(QString, value);
        TestWorld world;
        KioskTheme theme;
        theme.backgroundColor = value;
        theme.categoryTextColor = value;
        theme.productBackgroundColor = value;
        theme.productTitleColor = value;
        // Comparing whole themes also covers the category background, which is derived from the
        // text colour and must fall back along with it.
        QCOMPARE(MenuTheme::of(withTheme(theme)), MenuTheme::of(std::nullopt));
    }

    // Values outside 0 to 100 are held at the nearer end, so 250 gives 255 and -5 gives 0 instead
    // of an alpha QColor cannot hold.
    void transparencyStaysWithinAWholeCard_data() {
        QTest::addColumn<qint64>("transparency");
        QTest::addColumn<int>("alpha");
        QTest::newRow("none") << qint64(0) << 0;
        QTest::newRow("full") << qint64(100) << 255;
        QTest::newRow("above") << qint64(250) << 255;
        QTest::newRow("below") << qint64(-5) << 0;
    }
    void transparencyStaysWithinAWholeCard() {
        QFETCH(qint64, transparency);
        QFETCH(int, alpha);
        TestWorld world;
        KioskTheme theme;
        theme.transparency = transparency;
        QCOMPARE(MenuTheme::of(withTheme(theme)).categoryBackgroundColor.alpha(), alpha);
    }
};

KIOSK_TEST(MenuStyleTest)
#include "tst_menustyle.moc"
