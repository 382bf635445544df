import QtQuick

// An icon of the bottom bar at its size with a small margin, as one tap target with feedback.
Item {
    id: icon
    property url source
    property real size: 40
    signal tapped()
    width: size + 8
    height: size + 8

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "black"
        opacity: area.pressed ? 0.12 : 0
    }
    Image {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        sourceSize.width: Math.round(icon.size * 2)
        sourceSize.height: Math.round(icon.size * 2)
        source: icon.source
        fillMode: Image.PreserveAspectFit
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: icon.tapped()
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: icon.tapped()
    }
}
