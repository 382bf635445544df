import QtQuick
import Kiosk

// A dialog on the common frame: header, optional title, message and buttons.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string header
    property string title
    property string message
    property var buttons: []

    DialogFrame {
        anchors.centerIn: parent
        header: dialog.header
        title: dialog.title
        message: dialog.message
        buttons: dialog.buttons
        onButtonPressed: (action) => dialog.routeHandle.trigger(action)
    }
}
