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
    // At the first build too: a window that starts at its final size is never resized.
    function reportSize() {
        Metrics.setScreenSize(width, height)
        RootView.reportOrientation(width, height)
    }
    onWidthChanged: reportSize()
    onHeightChanged: reportSize()
    Component.onCompleted: reportSize()

    RouteHost {
        anchors.fill: parent
    }
    // Above every page and dialog.
    ToastHost {
        anchors.fill: parent
        z: 1000
    }
}
