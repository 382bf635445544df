import QtQuick
import Kiosk

// Blocks a screen that is too small: a square box half the screen high, for good.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string message
    Rectangle {
        objectName: "tabletSizeBox"
        anchors.centerIn: parent
        width: dialog.height / 2
        height: dialog.height / 2
        radius: 12
        color: "white"
        Text {
            anchors.fill: parent
            anchors.margins: 24
            text: dialog.message
            font.pixelSize: Theme.fontLarge
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
