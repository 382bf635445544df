import QtQuick
import QtQuick.Window

// The smallest Qt Quick window the kiosk's start is measured against: one picture over the
// whole screen, as the attract screen shows its advertisement, and one label.
Window {
    id: window
    property url picture: "qrc:/place_holder.png"
    width: 1080
    height: 1920
    color: "white"

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        source: window.picture
    }
    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 96
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Minimal window"
        font.pixelSize: 32
    }
}
