import QtQuick
import Kiosk

// A checkbox tile: the box (green when the tag is chosen), the name, "+ price" in grey
// and the count drop-down. A tap ticks or unticks; the box always shows the choice.
Item {
    id: tile
    property ProductDetailDialogModel detail
    property int group: 0
    property int tagIndex: 0
    // Reads the revision in its condition: a binding compiled ahead drops a read left unused.
    readonly property var t: detail.revision >= 0 ? detail.tag(group, tagIndex) : null
    objectName: "tagTile" + group + "_" + tagIndex
    implicitHeight: 52
    height: implicitHeight

    MouseArea {
        objectName: "tagTileArea"
        anchors.fill: parent
        onClicked: tile.detail.setTagTicked(tile.group, tile.tagIndex, !tile.t.ticked)
    }
    Row {
        anchors.fill: parent
        spacing: 8
        Rectangle {
            objectName: "tagBox"
            property bool ticked: tile.t.ticked
            anchors.verticalCenter: parent.verticalCenter
            width: 26; height: 26; radius: 4
            color: ticked ? Theme.green : "white"
            border.color: ticked ? Theme.green : Theme.grey
            border.width: 2
            Text {
                anchors.centerIn: parent
                visible: parent.ticked
                text: "\u2713"
                color: "white"
                font.pixelSize: Theme.fontLabel
                font.bold: true
            }
        }
        Text {
            objectName: "tagName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, tile.width - 26 - price.width - drop.width - 3 * 8)
            text: tile.t.tileName
            font.pixelSize: Theme.fontLabel
            elide: Text.ElideRight
        }
        Text {
            id: price
            objectName: "tagPrice"
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            width: visible ? implicitWidth : 0
            text: tile.t.priceText
            font.pixelSize: Theme.fontBody
            color: Theme.grey
        }
        TagCountDropDownWidget {
            id: drop
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.t.dropDown
            width: visible ? 72 : 0
            detail: tile.detail
            group: tile.group
            tagIndex: tile.tagIndex
            items: tile.t.dropDownItems
            shownIndex: tile.t.dropDownIndex
        }
    }
}
