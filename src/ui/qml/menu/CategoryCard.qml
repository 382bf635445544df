import QtQuick
import Kiosk

// One category: its picture over the background colour, the name on a strip across the
// bottom. A tap reports the card's position; the selected category is not marked.
Item {
    id: card
    property string name
    property url picture
    property int position
    property MenuStyle style
    signal tapped(int position)

    Rectangle {
        anchors.fill: parent
        color: card.style.categoryBackground
    }
    MenuPicture {
        anchors.fill: parent
        source: card.picture
        placeholder: card.style.placeholder
        cover: true
        placeholderScaledDown: true
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: card.style.categoryNameStripHeight
        color: card.style.categoryBackground
        Text {
            objectName: "categoryName"
            anchors.fill: parent
            anchors.margins: 4
            text: card.name
            color: card.style.categoryText
            font.pixelSize: card.style.categoryFontSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: area.pressed
        color: Theme.shadow
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: card.tapped(card.position)
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: card.tapped(card.position)
    }
}
