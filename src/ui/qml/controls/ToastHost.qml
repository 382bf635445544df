import QtQuick
import Kiosk

// The toast over every page: a red box at the bottom with an error icon and the text.
Item {
    id: host
    Component.onCompleted: Toasts.bind()

    Rectangle {
        id: toast
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        width: Math.min(row.implicitWidth + 40, host.width - 40)
        height: row.implicitHeight + 24
        radius: 10
        color: Theme.redDark
        opacity: Toasts.showing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10
            Rectangle {
                width: 24; height: 24; radius: 12
                anchors.verticalCenter: parent.verticalCenter
                color: "transparent"
                border.color: "white"
                border.width: 2
                Text { anchors.centerIn: parent; text: "!"; color: "white"; font.pixelSize: Theme.fontBody; font.bold: true }
            }
            Text {
                objectName: "toastText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, host.width - 120)
                text: Toasts.text
                color: "white"
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
            }
        }
    }
}
