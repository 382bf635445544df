import QtQuick
import Kiosk

// The product's picture (or the placeholder), covering a box 0.3 x 0.2 of the shorter side.
Image {
    objectName: "productDetailImage"
    width: Metrics.shortest(0.3)
    height: Metrics.shortest(0.2)
    fillMode: Image.PreserveAspectCrop
    clip: true
    // Decoded at the size of its box: the crop fills it without keeping the whole file.
    sourceSize.width: Math.round(width)
    sourceSize.height: Math.round(height)
    asynchronous: false
}
