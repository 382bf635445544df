import QtQuick

// A progress bar with its label centred on it; moves to a new value in 500 ms.
Rectangle {
    id: bar
    property real fraction: 0
    property string label
    property int labelSize: 16
    implicitHeight: 28
    radius: height / 2
    color: "#e0e0e0"
    clip: true
    Rectangle {
        width: parent.width * Math.max(0, Math.min(1, bar.fraction))
        height: parent.height
        radius: parent.radius
        color: "#43a047"
        Behavior on width { NumberAnimation { duration: 500 } }
    }
    Text {
        anchors.centerIn: parent
        text: bar.label
        font.pixelSize: bar.labelSize
        font.bold: true
        color: "#1b1b1b"
    }
}
