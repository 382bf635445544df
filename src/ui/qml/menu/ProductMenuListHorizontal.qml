import QtQuick

// The landscape product grid: five columns, rows of a fixed height, tiles evenly apart.
Item {
    id: area
    property var menu
    readonly property var metrics: menu.metrics
    readonly property real tileWidth: metrics.horizontalTileWidth(width - 2 * metrics.horizontalSpacing)

    GridView {
        id: grid
        objectName: "productGrid"
        visible: area.menu.showsProducts
        anchors.fill: parent
        anchors.leftMargin: area.metrics.horizontalSpacing
        anchors.rightMargin: 0
        topMargin: area.metrics.horizontalSpacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: area.tileWidth + area.metrics.horizontalSpacing
        cellHeight: area.metrics.horizontalRowHeight + area.metrics.horizontalSpacing
        model: area.menu.products

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string priceText
            required property url picture
            width: grid.cellWidth
            height: grid.cellHeight
            ProductCardHorizontal {
                objectName: "productTile" + cell.index
                width: area.tileWidth
                height: area.metrics.horizontalRowHeight
                name: cell.name
                priceText: cell.priceText
                picture: cell.picture
                placeholder: area.menu.placeholder
                theme: area.menu.theme
                onTapped: area.menu.tapProduct(cell.index)
            }
        }
    }
}
