import QtQuick
import Kiosk

// A landscape product tile: the text block at its natural height at the bottom, the picture
// in whatever height is left, inside a light grey border.
Rectangle {
    id: tile
    property string name
    property string priceText
    property url picture
    property MenuStyle style
    signal tapped()

    color: area.pressed ? Qt.darker(style.productBackground, 1.08) : style.productBackground
    border.color: Theme.divider
    border.width: 1.5

    MenuPicture {
        anchors.top: parent.top
        anchors.bottom: text.top
        anchors.topMargin: tile.border.width
        anchors.bottomMargin: 6
        x: tile.border.width
        width: parent.width - 2 * tile.border.width
        source: tile.picture
        placeholder: tile.style.placeholder
    }
    ProductText {
        id: text
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        x: 6
        width: parent.width - 12
        name: tile.name
        priceText: tile.priceText
        style: tile.style
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: tile.tapped()
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: tile.tapped()
    }
}
