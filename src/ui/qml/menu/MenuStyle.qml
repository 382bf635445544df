import QtQuick

// The theme values and sizes of one menu layout as plain properties: the cards read these
// instead of copying the whole theme and size records for every binding.
QtObject {
    property var menu
    readonly property var theme: menu.theme
    readonly property var metrics: menu.metrics
    readonly property url placeholder: menu.placeholder

    readonly property color background: theme.backgroundColor
    readonly property color categoryText: theme.categoryTextColor
    readonly property color categoryBackground: theme.categoryBackgroundColor
    readonly property int categoryFontSize: theme.categoryFontSize
    readonly property color productBackground: theme.productBackgroundColor
    readonly property color productTitle: theme.productTitleColor
    readonly property int productFontSize: theme.productFontSize

    readonly property real categoryColumnWidth: metrics.categoryColumnWidth
    readonly property int productColumns: metrics.productColumns
    readonly property real productTileWidth: metrics.productTileWidth
    readonly property real productTileHeight: metrics.productTileHeight
    readonly property real productCellWidth: metrics.productCellWidth
    readonly property real productCellHeight: metrics.productCellHeight
    readonly property real productTileSideMargin: metrics.productTileSideMargin
    readonly property real productPictureHeight: metrics.productPictureHeight
    readonly property real productTextHeight: metrics.productTextHeight
    readonly property real categoryCardWidth: metrics.categoryCardWidth
    readonly property real categoryCardHeight: metrics.categoryCardHeight
    readonly property real stripCardHeight: metrics.stripCardHeight
    readonly property real categoryStripHeight: metrics.categoryStripHeight
    readonly property real categoryStripSpacing: metrics.categoryStripSpacing
    readonly property real categoryNameStripHeight: metrics.categoryNameStripHeight
    readonly property int stripScrollMs: metrics.stripScrollMs
    readonly property real horizontalRowHeight: metrics.horizontalRowHeight
    readonly property real horizontalSpacing: metrics.horizontalSpacing

    function horizontalTileWidth(gridWidth) { return metrics.horizontalTileWidth(gridWidth) }
    function stripScrollTarget(offset, direction, maxOffset) { return metrics.stripScrollTarget(offset, direction, maxOffset) }
}
