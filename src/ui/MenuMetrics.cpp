/*
 * Works out the sizes of the portrait and landscape menus as shares of the screen, corrected for
 * tablet and column count. The calculation depends only on its inputs; a separate step gathers
 * those from the live screen, settings and theme. Two helpers then answer questions that need a
 * value known only to the view, such as the grid's width or the scroll offset.
 */
#include "ui/MenuMetrics.h"

#include "core/GVariables.h"
#include "state/SettingProvider.h"
#include "ui/MenuTheme.h"
#include "ui/ScreenMetrics.h"

#include <algorithm>

namespace {

constexpr double tileGap = 22;        // tile sizes leave this much of each column
constexpr double tileBelow = 20;      // space under each tile
constexpr double pictureToText = 12;  // between a tile's picture and its text block

}  // namespace

MenuMetrics MenuMetrics::compute(const Inputs& in) {
    MenuMetrics m;
    const double w = in.screen.width();
    const double h = in.screen.height();
    const double longest = std::max(w, h);
    // A count below 1 becomes 3, which also keeps the column division below from dividing by zero.
    const int c = in.rowCount >= 1 ? in.rowCount : 3;

    m.categoryColumnWidth = w * (in.settingsLandscape ? 0.21 : 0.23);
    m.productAreaWidth = w * (in.settingsLandscape ? 0.77 : 0.75);
    m.productColumns = c;
    const double column = m.productAreaWidth / c;
    const double factor = in.tablet ? (c < 3 ? 0.8 : 1.2) : (c < 3 ? 0.62 : 1.05);
    // With a width of 1080, portrait settings, no tablet and 3 columns, the area is 810 and a
    // column 270, so the tile is 248 wide and 270 * 1.05 - 22 = 261.5 high. Its cell is 268 wide,
    // so three cells still fit the area.
    m.productTileWidth = column - tileGap;
    m.productTileHeight = column * factor - tileGap;
    m.productCellWidth = m.productTileWidth + 2 * m.productTileSideMargin;
    m.productCellHeight = m.productTileHeight + tileBelow;
    if (c < 4)
        m.productPictureHeight = h * (in.settingsLandscape ? 0.3 : 0.08);
    else
        m.productPictureHeight = h * (!in.tablet && !in.settingsLandscape ? 0.04 : 0.1);
    const double rest = m.productTileHeight - (m.productPictureHeight + pictureToText);
    // A picture that leaves no room would make the text height zero or negative, so the full tile
    // height is used.
    m.productTextHeight = rest > 0 ? rest : m.productTileHeight;

    m.categoryCardWidth = longest * 0.18;
    m.categoryCardHeight = longest * 0.14;
    m.categoryStripHeight = h * 0.2;
    m.categoryStripSpacing = in.tablet ? 60 : 24;
    m.categoryStripPadding = in.tablet ? 12 : 16;
    m.columnCardWidth = std::min(m.categoryCardWidth, m.categoryColumnWidth);
    m.stripCardHeight = std::clamp(m.categoryStripHeight - 2 * m.categoryStripPadding, 0.0, m.categoryCardHeight);

    m.horizontalRowHeight = h * 0.3;
    return m;
}

MenuMetrics MenuMetrics::current() {
    const ScreenMetrics& screen = ScreenMetrics::instance();
    return compute({.screen = QSizeF(screen.width(), screen.height()),
                    .settingsLandscape = GVariables::settingProvider().isLandscape(),
                    .tablet = screen.tablet(),
                    .rowCount = MenuTheme::current().categoryRowCount});
}

double MenuMetrics::horizontalTileWidth(double gridWidth) const {
    return std::max(0.0, (gridWidth - (horizontalColumns - 1) * horizontalSpacing) / horizontalColumns);
}

// The inner max keeps the clamp's bounds in order when the list is shorter than its view. From
// offset 200, a step back of 360 stops at 0.
double MenuMetrics::stripScrollTarget(double offset, int direction, double maxOffset) const {
    return std::clamp(offset + (direction < 0 ? -stripScrollStep : stripScrollStep), 0.0, std::max(0.0, maxOffset));
}
