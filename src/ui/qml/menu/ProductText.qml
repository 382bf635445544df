import QtQuick

// A tile's text block: the product's name, a divider and the price with currency.
Column {
    id: block
    property string name
    property string priceText
    property var theme
    spacing: 4

    Text {
        objectName: "productName"
        width: parent.width
        text: block.name
        color: block.theme.productTitleColor
        font.pixelSize: block.theme.productFontSize
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Rectangle {
        width: parent.width * 0.8
        height: 1
        anchors.horizontalCenter: parent.horizontalCenter
        color: "#e0e0e0"
    }
    Text {
        objectName: "productPrice"
        width: parent.width
        text: block.priceText
        color: "#e53935"
        font.pixelSize: block.theme.productFontSize
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
    }
}
