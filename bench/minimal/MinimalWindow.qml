import QtQuick
import QtQuick.Window

// The smallest Qt Quick window the kiosk's start is measured against: one image, one label.
Window {
    width: 1080
    height: 1920
    color: "white"

    Image {
        id: picture
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) * 0.4
        height: width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/place_holder.png"
    }
    Text {
        anchors.top: picture.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Minimal window"
        font.pixelSize: 32
    }
}
