import QtQuick
import QtQuick.Window
import Kiosk

Window {
    id: window
    title: "Plomet"
    width: 1080
    height: 1920
    color: "transparent"
    visible: false

    // The close button never closes the kiosk directly: the root view asks first.
    onClosing: (close) => {
        close.accepted = false
        RootView.onCloseRequested()
    }
    onWidthChanged: RootView.reportOrientation(width, height)
    onHeightChanged: RootView.reportOrientation(width, height)

    RouteHost {
        anchors.fill: parent
    }
}
