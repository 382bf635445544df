pragma ComponentBehavior: Bound
import QtQuick

// The landscape product grid: five columns, rows of a fixed height, tiles evenly apart.
Item {
    id: area
    property var menu
    property MenuStyle style
    readonly property real tileWidth: style.horizontalTileWidth(width - 2 * style.horizontalSpacing)

    GridView {
        id: grid
        objectName: "productGrid"
        visible: area.menu.showsProducts
        anchors.fill: parent
        anchors.leftMargin: area.style.horizontalSpacing
        topMargin: area.style.horizontalSpacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0  // only the cards in view are made when the page opens
        cellWidth: area.tileWidth + area.style.horizontalSpacing
        cellHeight: area.style.horizontalRowHeight + area.style.horizontalSpacing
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
                height: area.style.horizontalRowHeight
                name: cell.name
                priceText: cell.priceText
                picture: cell.picture
                style: area.style
                onTapped: area.menu.tapProduct(cell.index)
            }
        }
    }
}
