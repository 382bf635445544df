import QtQuick
import QtQuick.Controls

// A spinner at the centre of the dimmed screen.
Item {
    property var routeHandle
    BusyIndicator {
        objectName: "fullScreenSpinner"
        anchors.centerIn: parent
        width: 96; height: 96
        running: true
    }
}
