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
        objectName: "basketStrip"
        width: parent.width
        height: layout.basket.sizes.strip
        source: MediaPaths.url(MediaPaths.redBackgroundImage)
        fillMode: Image.PreserveAspectCrop
        clip: true
        // Decoded at its own size and scaled when drawn: decoded to cover a strip of the screen's
        // width, it was made four times as wide and as high, 33 MB held twice (the picture and
        // its texture) while the basket was open, to show a band some thirty pixels high.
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
