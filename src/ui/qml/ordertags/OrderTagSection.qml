import QtQuick
import Kiosk

// One group: its title (name and min/max text) and its tags. A collapsible section has a
// title row that opens and closes it, with a round badge whose arrow points down or right.
Column {
    id: section
    property ProductDetailDialogModel detail
    property int group: 0
    property bool landscape: false
    // Reads the revision in its condition: a binding compiled ahead drops a read left unused.
    readonly property var s: detail.revision >= 0 ? detail.section(group) : null
    objectName: "orderTagSection" + group
    spacing: 10

    Item {
        id: header
        objectName: "sectionHeader" + section.group
        width: parent.width
        height: Math.max(title.implicitHeight, badge.height)

        ProductDetailSubTitle {
            id: title
            anchors.left: parent.left
            anchors.right: badge.visible ? badge.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: section.s.title
            minMax: section.s.showMinMax ? section.s.minMax : ""
            bold: section.s.bold
        }
        Rectangle {
            id: badge
            objectName: "sectionArrow" + section.group
            property bool down: section.s.arrowDown
            visible: section.s.collapsible
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 36; height: 36; radius: 18
            color: Theme.surfaceSoft
            Text {
                anchors.centerIn: parent
                text: "\u203A"
                font.pixelSize: Theme.fontDisplaySmall
                color: Theme.red
                rotation: badge.down ? 90 : 0
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: section.s.collapsible
            onClicked: section.detail.setSectionOpen(section.group, !section.s.open)
        }
    }

    ProdDetailOrderTagsTypeController {
        width: parent.width
        visible: section.s.open
        detail: section.detail
        group: section.group
        cards: section.s.cards
        tileFactor: section.s.tileFactor
        tagCount: section.s.tagCount
        landscape: section.landscape
    }
}
