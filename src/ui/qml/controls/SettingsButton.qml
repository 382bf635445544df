import QtQuick
import Kiosk

// The kiosk logo on the bottom bar, and the staff's hidden way to the PIN pad.
Item {
    id: button
    objectName: "settingsButton"
    readonly property int tapCount: model.count
    width: 40
    height: 40

    SettingsButtonModel { id: model }

    Image {
        anchors.fill: parent
        source: MediaPaths.url(MediaPaths.logoImage)
        sourceSize.width: 80
        sourceSize.height: 80
        fillMode: Image.PreserveAspectFit
    }
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: area.pressed ? 0.15 : 0
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: model.tap()
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: model.tap()
    }
}
