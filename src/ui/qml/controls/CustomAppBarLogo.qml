import QtQuick
import QtQuick.Controls
import Kiosk

// The banner picture of the application bar: a spinner while the banner list is read,
// the placeholder when there is no banner picture, else the first banner fitted to the width.
Item {
    id: logo
    AppBarLogoModel { id: model }
    Component.onCompleted: model.load()

    BusyIndicator { anchors.centerIn: parent; running: model.loading; visible: model.loading }
    Image {
        objectName: "bannerPlaceholder"
        anchors.fill: parent
        visible: !model.loading && (model.placeholder || banner.status === Image.Error)
        // Named only where it shows. Its fill mode is part of what is decoded: it is settled
        // before the read answers, so that the picture is not decoded once for each.
        source: visible ? model.placeholderSource : ""
        fillMode: banner.status === Image.Error ? Image.PreserveAspectFit : Image.PreserveAspectCrop
    }
    Image {
        id: banner
        objectName: "banner"
        anchors.fill: parent
        visible: !model.loading && !model.placeholder && status !== Image.Error
        source: model.source
        fillMode: Image.PreserveAspectFit
        // Decoded to fit the bar, not at the file's size.
        sourceSize.width: Math.round(width)
        sourceSize.height: Math.round(height)
    }
}
