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
    onWidthChanged: { Metrics.setScreenSize(width, height); RootView.reportOrientation(width, height) }
    onHeightChanged: { Metrics.setScreenSize(width, height); RootView.reportOrientation(width, height) }
    Component.onCompleted: Metrics.setScreenSize(width, height)

    RouteHost {
        anchors.fill: parent
    }
    // Above every page and dialog.
    ToastHost {
        anchors.fill: parent
        z: 1000
    }
}
