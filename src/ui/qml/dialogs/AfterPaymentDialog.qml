import QtQuick
import Kiosk

// Waiting for the kitchen: the processing animation and its text; its opener closes it.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string message
    Rectangle {
        objectName: "afterPaymentPanel"
        anchors.centerIn: parent
        width: content.implicitWidth + 40
        height: content.implicitHeight + 40
        radius: 16
        color: "white"
        AfterPaymentWidget {
            id: content
            anchors.centerIn: parent
            width: implicitWidth; height: implicitHeight
            message: dialog.message
        }
    }
}
