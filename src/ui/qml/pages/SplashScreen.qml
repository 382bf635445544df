import QtQuick

// The first page: the kiosk's placeholder picture while start-up runs.
Rectangle {
    objectName: "splashScreen"
    property var routeHandle
    color: "white"

    Image {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height) * 0.4
        height: width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/place_holder.png"
    }
}
