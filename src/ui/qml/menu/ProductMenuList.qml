import QtQuick

// The portrait product grid: the selected category's tiles fill each row from the left,
// a row of the theme's column count, the block centred at the top.
Item {
    id: area
    property var menu
    readonly property var metrics: menu.metrics

    GridView {
        id: grid
        objectName: "productGrid"
        visible: area.menu.showsProducts
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        x: (parent.width - width) / 2
        width: area.metrics.productColumns * cellWidth
        topMargin: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: area.metrics.productCellWidth
        cellHeight: area.metrics.productCellHeight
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
                x: area.metrics.productTileSideMargin
                width: area.metrics.productTileWidth
                height: area.metrics.productTileHeight
                name: cell.name
                priceText: cell.priceText
                picture: cell.picture
                placeholder: area.menu.placeholder
                theme: area.menu.theme
                metrics: area.metrics
                onTapped: area.menu.tapProduct(cell.index)
            }
        }
    }
}
