import QtQuick
import QtQuick.Controls
import Kiosk

// A spinner at the centre of the dimmed screen.
Item {
    property RouteHandle routeHandle
    BusyIndicator {
        objectName: "fullScreenSpinner"
        anchors.centerIn: parent
        width: 96; height: 96
        running: true
    }
}
