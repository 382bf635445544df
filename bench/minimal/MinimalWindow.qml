import QtQuick
import QtQuick.Window

// The smallest Qt Quick window the kiosk's start is measured against: what the attract screen's
// first frame draws, one picture over the whole screen decoded at the screen's size, and
// nothing else (that frame has no text).
Window {
    id: window
    property url picture: "qrc:/place_holder.png"
    width: 1080
    height: 1920
    color: "white"

    Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: window.width
        sourceSize.height: window.height
        source: window.picture
    }
}
