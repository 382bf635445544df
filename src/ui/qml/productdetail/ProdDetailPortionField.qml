pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// "Portions" and one tile per portion (0.3 of the width), a circular box ticked for the
// chosen one; a tap chooses that portion.
Column {
    id: field
    property ProductDetailDialogModel detail
    spacing: 10

    Text {
        text: field.detail ? field.detail.portionsLabel : ""
        font.pixelSize: Theme.fontTitle
        color: Theme.red
    }
    Flow {
        width: parent.width
        spacing: width * 0.025
        Repeater {
            model: field.detail ? field.detail.portionCount : 0
            delegate: Item {
                id: tile
                required property int index
                // Reads the revision in its condition: a binding compiled ahead drops a read left unused.
                readonly property var portion: field.detail.revision >= 0 ? field.detail.portion(index) : null
                objectName: "portionTile" + index
                width: field.width * 0.3
                height: 48
                Rectangle {
                    id: box
                    objectName: "portionBox"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24; height: 24; radius: 12
                    border.color: tile.portion.ticked ? Theme.green : Theme.grey
                    border.width: 2
                    Rectangle {
                        anchors.centerIn: parent
                        width: 12; height: 12; radius: 6
                        color: Theme.green
                        visible: tile.portion.ticked
                    }
                }
                Row {
                    anchors.left: box.right
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Text {
                        objectName: "portionName"
                        text: tile.portion.name
                        font.pixelSize: Theme.fontLabel
                        width: Math.min(implicitWidth, tile.width - box.width - 8 - price.width - 8)
                        elide: Text.ElideRight
                    }
                    Text {
                        id: price
                        objectName: "portionPrice"
                        visible: text !== ""
                        text: tile.portion.priceText
                        font.pixelSize: Theme.fontLabel
                        color: Theme.grey
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: field.detail.choosePortion(tile.index)
                }
            }
        }
    }
    ProductDetailDivider { width: parent.width }
}
