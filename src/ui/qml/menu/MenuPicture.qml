import QtQuick

// A card's picture: the saved file, or the placeholder when there is none or it fails to load.
// The file covers the box or is fitted to its width; the placeholder is fitted to the width
// too, or centred and only scaled down. Files are decoded off the interface thread.
Item {
    id: box
    objectName: "cardPicture"
    property url source
    property url placeholder
    property bool cover: false
    property bool placeholderScaledDown: false
    property bool failed: false
    readonly property bool showsPlaceholder: String(source) === "" || failed
    readonly property bool scaledDown: showsPlaceholder && placeholderScaledDown
    clip: true
    onSourceChanged: failed = false

    Image {
        id: photo
        anchors.centerIn: parent
        asynchronous: !box.showsPlaceholder
        // Decoded at the size it is drawn at, so each frame draws it without scaling.
        sourceSize.width: Math.round(box.width)
        sourceSize.height: box.scaledDown || box.cover ? Math.round(box.height) : 0
        // A box that fills its card has its size only once the card is complete: the file is
        // named once the size to decode at is set, so no card decodes its picture twice, at its
        // full size first.
        readonly property bool sized: sourceSize.width > 0 && (sourceSize.height > 0 || !(box.scaledDown || box.cover))
        source: !sized ? "" : box.showsPlaceholder ? box.placeholder : box.source
        width: box.scaledDown ? Math.min(parent.width, implicitWidth) : parent.width
        height: box.scaledDown ? Math.min(parent.height, implicitHeight)
                : box.cover && !box.showsPlaceholder ? parent.height
                : implicitWidth > 0 ? parent.width * implicitHeight / implicitWidth : parent.height
        fillMode: box.cover && !box.showsPlaceholder ? Image.PreserveAspectCrop
                  : box.scaledDown ? Image.PreserveAspectFit : Image.Stretch
        onStatusChanged: if (status === Image.Error && !box.showsPlaceholder) box.failed = true
    }
}
