import QtQuick

// A card's picture: the saved file, or the placeholder when there is none or it fails to load.
// The file covers the box or is fitted to its width; the placeholder is fitted to the width
// too, or centred and only scaled down.
Item {
    id: box
    property url source
    property url placeholder
    property bool cover: false
    property bool placeholderScaledDown: false
    property bool failed: false
    readonly property bool showsPlaceholder: source.toString() === "" || failed
    clip: true
    onSourceChanged: failed = false

    Image {
        id: photo
        objectName: "savedPicture"
        visible: !box.showsPlaceholder
        anchors.centerIn: parent
        width: parent.width
        height: box.cover || implicitWidth <= 0 ? parent.height : parent.width * implicitHeight / implicitWidth
        sourceSize.width: box.width > 0 ? box.width : undefined
        source: box.showsPlaceholder ? "" : box.source
        fillMode: box.cover ? Image.PreserveAspectCrop : Image.Stretch
        onStatusChanged: if (status === Image.Error) box.failed = true
    }
    Image {
        objectName: "placeholderPicture"
        visible: box.showsPlaceholder
        anchors.centerIn: parent
        width: box.placeholderScaledDown ? Math.min(parent.width, implicitWidth) : parent.width
        height: box.placeholderScaledDown ? Math.min(parent.height, implicitHeight)
                                          : (implicitWidth > 0 ? parent.width * implicitHeight / implicitWidth : parent.height)
        source: box.showsPlaceholder ? box.placeholder : ""
        fillMode: Image.PreserveAspectFit
    }
}
