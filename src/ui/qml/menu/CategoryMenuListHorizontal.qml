pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The landscape category strip: arrow back, the cards in a horizontal list, arrow forward.
// Each arrow scrolls the list by one step, easing out.
Item {
    id: strip
    property var menu
    property MenuStyle style
    readonly property alias list: list

    // The cards are all alike, so the list's length is known before every card was laid out.
    readonly property real listLength: list.count * (style.categoryCardWidth + list.spacing) - list.spacing

    function scrollBy(direction) {
        slide.to = style.stripScrollTarget(list.contentX - list.originX, direction, listLength - list.width) + list.originX
        slide.restart()
    }

    BarIcon {
        id: back
        objectName: "stripBack"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        source: "qrc:/assets/icons/arrow_back.svg"
        onTapped: strip.scrollBy(-1)
    }
    ListView {
        id: list
        objectName: "categoryStrip"
        anchors.left: back.right
        anchors.right: forward.left
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: parent.height
        orientation: ListView.Horizontal
        clip: true
        spacing: strip.style.categoryStripSpacing
        boundsBehavior: Flickable.StopAtBounds
        model: strip.menu.categories

        delegate: Item {
            id: slot
            required property int index
            required property string name
            required property url picture
            width: strip.style.categoryCardWidth
            height: list.height
            CategoryCard {
                objectName: "categoryCard" + slot.index
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: strip.style.stripCardHeight
                position: slot.index
                name: slot.name
                picture: slot.picture
                style: strip.style
                onTapped: (position) => strip.menu.selectCategory(position)
            }
        }
        NumberAnimation {
            id: slide
            target: list
            property: "contentX"
            duration: strip.style.stripScrollMs
            easing.type: Easing.OutCubic
        }
    }
    BarIcon {
        id: forward
        objectName: "stripForward"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 40
        source: "qrc:/assets/icons/arrow_forward.svg"
        onTapped: strip.scrollBy(1)
    }
}
