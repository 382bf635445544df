import QtQuick
import Kiosk

// The product's picture (or the placeholder), covering a box 0.3 x 0.2 of the shorter side.
Image {
    objectName: "productDetailImage"
    width: Metrics.shortest(0.3)
    height: Metrics.shortest(0.2)
    fillMode: Image.PreserveAspectCrop
    clip: true
    asynchronous: false
}
