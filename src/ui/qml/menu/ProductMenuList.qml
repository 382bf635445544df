pragma ComponentBehavior: Bound
import QtQuick

// The portrait product grid: the selected category's tiles fill each row from the left,
// a row of the theme's column count, the block centred at the top.
Item {
    id: area
    property var menu
    property MenuStyle style

    GridView {
        id: grid
        objectName: "productGrid"
        visible: area.menu.showsProducts
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        x: (parent.width - width) / 2
        width: area.style.productColumns * cellWidth
        topMargin: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0  // only the cards in view are made when the page opens
        cellWidth: area.style.productCellWidth
        cellHeight: area.style.productCellHeight
        model: area.menu.products

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string priceText
            required property url picture
            width: grid.cellWidth
            height: grid.cellHeight
            ProductCard {
                objectName: "productTile" + cell.index
                x: area.style.productTileSideMargin
                width: area.style.productTileWidth
                height: area.style.productTileHeight
                name: cell.name
                priceText: cell.priceText
                picture: cell.picture
                style: area.style
                onTapped: area.menu.tapProduct(cell.index)
            }
        }
    }
}
