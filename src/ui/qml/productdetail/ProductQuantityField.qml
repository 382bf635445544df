import QtQuick
import Kiosk

// "Quantity" at the left; minus, the quantity and plus at the right.
Item {
    id: field
    property ProductDetailDialogModel detail
    implicitHeight: 44

    Text {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: field.detail ? field.detail.quantityLabel : ""
        font.pixelSize: Theme.fontTitle
        color: Theme.red
    }
    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.w(0.03)
        CircleIconButton {
            objectName: "quantityMinus"
            size: 36
            glyph: "minus"
            filled: true
            onPressed: field.detail.decreaseQuantity()
        }
        Text {
            objectName: "quantityText"
            anchors.verticalCenter: parent.verticalCenter
            text: field.detail ? field.detail.quantityText : ""
            font.pixelSize: Theme.fontTitle
        }
        CircleIconButton {
            objectName: "quantityPlus"
            size: 36
            glyph: "plus"
            filled: true
            onPressed: field.detail.increaseQuantity()
        }
    }
}
