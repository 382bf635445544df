import QtQuick
import Kiosk

// A portrait product tile: a raised card with the picture at the top and the text block at
// the bottom, one tap target.
Rectangle {
    id: tile
    property string name
    property string priceText
    property url picture
    property MenuStyle style
    signal tapped()

    color: area.pressed ? Qt.darker(style.productBackground, 1.08) : style.productBackground

    // The card's shadow: plain fills, cheap to draw without a graphics processor.
    Rectangle {
        x: 2
        y: parent.height
        width: parent.width - 1
        height: 3
        color: Theme.shadow
    }
    Rectangle {
        x: parent.width
        y: 2
        width: 2
        height: parent.height + 1
        color: Theme.shadowSoft
    }

    MenuPicture {
        x: 1
        y: 1
        width: parent.width - 2
        height: Math.min(tile.style.productPictureHeight, parent.height)
        source: tile.picture
        placeholder: tile.style.placeholder
    }
    ProductText {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (tile.style.productTextHeight - height) / 2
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
