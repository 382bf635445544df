import QtQuick
import Kiosk

// A circle with a plus or a minus: filled red, or a red ring.
Rectangle {
    id: button
    property real size: 36
    property string glyph: "plus"
    property bool filled: true
    property color tint: Theme.red
    signal pressed()

    width: size
    height: size
    radius: size / 2
    color: filled ? tint : "transparent"
    border.color: tint
    border.width: Math.max(1, size / 12)

    Rectangle {
        anchors.centerIn: parent
        width: button.size * 0.5
        height: Math.max(2, button.size / 10)
        color: button.filled ? "white" : button.tint
    }
    Rectangle {
        visible: button.glyph === "plus"
        anchors.centerIn: parent
        width: Math.max(2, button.size / 10)
        height: button.size * 0.5
        color: button.filled ? "white" : button.tint
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        onClicked: button.pressed()
    }
}
