import QtQuick

// One category: its picture over the background colour, the name on a strip across the
// bottom. A tap reports the card's position; the selected category is not marked.
Item {
    id: card
    property string name
    property url picture
    property url placeholder
    property int position
    property var theme
    property real nameStripHeight: 50
    signal tapped(int position)

    Rectangle {
        anchors.fill: parent
        color: card.theme.categoryBackgroundColor
    }
    MenuPicture {
        anchors.fill: parent
        source: card.picture
        placeholder: card.placeholder
        cover: true
        placeholderScaledDown: true
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: card.nameStripHeight
        color: card.theme.categoryBackgroundColor
        Text {
            objectName: "categoryName"
            anchors.fill: parent
            anchors.margins: 4
            text: card.name
            color: card.theme.categoryTextColor
            font.pixelSize: card.theme.categoryFontSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: area.pressed ? 0.15 : 0
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: card.tapped(card.position)
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: card.tapped(card.position)
    }
}
