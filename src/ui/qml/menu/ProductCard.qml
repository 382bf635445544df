import QtQuick

// A portrait product tile: a raised card with the picture at the top and the text block at
// the bottom, one tap target.
Item {
    id: tile
    property string name
    property string priceText
    property url picture
    property url placeholder
    property var theme
    property var metrics
    signal tapped()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.leftMargin: 1
        anchors.rightMargin: -1
        anchors.bottomMargin: -3
        radius: 6
        color: "#33000000"
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        clip: true
        color: tile.theme.productBackgroundColor

        MenuPicture {
            anchors.top: parent.top
            width: parent.width
            height: Math.min(tile.metrics.productPictureHeight, parent.height)
            source: tile.picture
            placeholder: tile.placeholder
        }
        Item {
            anchors.bottom: parent.bottom
            width: parent.width
            height: tile.metrics.productTextHeight
            ProductText {
                anchors.centerIn: parent
                width: parent.width - 12
                name: tile.name
                priceText: tile.priceText
                theme: tile.theme
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: area.pressed ? 0.1 : 0
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: tile.tapped()
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: tile.tapped()
    }
}
