import QtQuick
import Kiosk

// The black application bar across the screen holding the banner.
Rectangle {
    objectName: "appBar"
    AppBarLogoModel { id: bar }
    implicitWidth: Metrics.width
    implicitHeight: bar.barHeight
    color: "black"
    CustomAppBarLogo { anchors.fill: parent }
}
