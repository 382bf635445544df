import QtQuick
import Kiosk

// The landscape basket: a red strip across the top, then the lines in a white panel beside
// the side column BasketRightField.
Item {
    id: layout
    objectName: "basketLandscape"
    property var basket

    Image {
        id: strip
        width: parent.width
        height: layout.basket.sizes.strip
        source: MediaPaths.url(MediaPaths.redBackgroundImage)
        fillMode: Image.PreserveAspectCrop
        clip: true
        sourceSize.width: Math.round(width)
        sourceSize.height: Math.round(height)
    }

    Row {
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom
        Rectangle {
            width: layout.basket.sizes.panel
            height: parent.height
            color: "white"
            Column {
                id: heading
                width: parent.width
                BasketTitleWidget { width: parent.width }
                BasketGridContainer { objectName: "basketHeader"; basket: layout.basket; header: true }
            }
            BasketLineList {
                anchors.top: heading.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                basket: layout.basket
            }
        }
        BasketRightField {
            width: layout.basket.sizes.sideColumn
            height: parent.height
            basket: layout.basket
        }
    }
}
