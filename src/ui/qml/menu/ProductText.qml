import QtQuick
import Kiosk

// A tile's text block: the product's name, a divider and the price with currency.
Item {
    id: block
    property string name
    property string priceText
    property MenuStyle style
    implicitHeight: title.implicitHeight + price.implicitHeight + 9

    Text {
        id: title
        objectName: "productName"
        width: parent.width
        text: block.name
        color: block.style.productTitle
        font.pixelSize: block.style.productFontSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Rectangle {
        y: title.implicitHeight + 4
        x: parent.width * 0.1
        width: parent.width * 0.8
        height: 1
        color: Theme.divider
    }
    Text {
        id: price
        objectName: "productPrice"
        y: title.implicitHeight + 9
        width: parent.width
        text: block.priceText
        color: Theme.red
        font.pixelSize: block.style.productFontSize
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
    }
}
