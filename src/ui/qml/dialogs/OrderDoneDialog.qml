import QtQuick
import Kiosk

// The order-done dialog: the success animation and texts on a white panel.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string successText
    property string infoText
    Rectangle {
        objectName: "orderDonePanel"
        anchors.centerIn: parent
        width: content.implicitWidth + 40
        height: content.implicitHeight + 40
        radius: 16
        color: "white"
        OrderDoneWidget {
            id: content
            anchors.centerIn: parent
            width: implicitWidth; height: implicitHeight
            successText: dialog.successText
            infoText: dialog.infoText
        }
    }
}
