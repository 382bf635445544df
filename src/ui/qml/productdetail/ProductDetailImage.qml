import QtQuick
import Kiosk

// The product's picture (or the placeholder), covering a box 0.3 x 0.2 of the shorter side.
// Loaded with the dialog, so its first frame shows it: the model has its decode begun ahead.
Image {
    objectName: "productDetailImage"
    width: Metrics.productDetailPictureSize().width
    height: Metrics.productDetailPictureSize().height
    fillMode: Image.PreserveAspectCrop
    clip: true
    // Decoded at the size of its box: the crop fills it without keeping the whole file.
    sourceSize.width: width
    sourceSize.height: height
    asynchronous: false
}
