import QtQuick
import Kiosk

// A white tile with an icon above its label.
CustomButton {
    id: tile
    property url icon
    property string label
    backgroundColor: "white"
    showsText: false

    Column {
        anchors.centerIn: parent
        spacing: 8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 30; height: 30
            source: tile.icon
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.label
            font.pixelSize: Theme.fontLabel
            color: Theme.darkBlue
        }
    }
}
