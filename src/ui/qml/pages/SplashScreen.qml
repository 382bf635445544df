import QtQuick
import Kiosk

// The first page: the kiosk's placeholder picture. Opened to start the kiosk, it runs the
// start-up, which replaces it with the attract screen or the first-setup settings screen.
Rectangle {
    objectName: "splashScreen"
    property RouteHandle routeHandle
    property bool startsKiosk: false
    color: "white"

    SplashViewModel { id: viewModel }
    Component.onCompleted: if (startsKiosk) viewModel.start()

    Image {
        anchors.centerIn: parent
        // Of the screen, which is known before the page is laid out: one decode, at the size shown.
        width: Math.min(Metrics.width, Metrics.height) * 0.4
        height: width
        fillMode: Image.PreserveAspectFit
        sourceSize.width: Math.round(width)
        sourceSize.height: Math.round(height)
        source: "qrc:/assets/images/place_holder.png"
    }
}
