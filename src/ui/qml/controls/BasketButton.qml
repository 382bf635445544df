import QtQuick
import Kiosk

// The floating basket button: a cart with a badge counting the basket lines.
Item {
    id: button
    objectName: "basketButton"
    width: 120
    height: 100

    BasketButtonModel { id: model }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: area.pressed ? Qt.darker(Theme.green, 1.15) : Theme.green
    }
    Image {
        anchors.centerIn: parent
        width: 56
        height: 56
        sourceSize.width: 112
        sourceSize.height: 112
        source: "qrc:/assets/icons/cart.svg"
    }
    Rectangle {
        objectName: "basketBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: Math.max(32, count.implicitWidth + 14)
        height: 32
        radius: 16
        color: Theme.red
        Text {
            id: count
            objectName: "basketBadgeCount"
            anchors.centerIn: parent
            text: model.count
            color: "white"
            font.bold: true
            font.pixelSize: Theme.fontLabel
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: model.open()
        // Quick taps count one by one: the second of two is no double click here.
        onDoubleClicked: model.open()
    }
}
