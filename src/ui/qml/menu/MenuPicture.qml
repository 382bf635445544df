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
    onSourceChanged: {
        failed = false
        name()
    }

    // The size to decode at is set before the file is named, in one step: bindings of their
    // own would be updated in any order, and a file named before its size is decoded whole, or
    // at a size about to change. A box that fills its card has its size only once the card is
    // complete; until then nothing is named.
    function name() {
        const fitsHeight = box.scaledDown || box.cover
        const width = Math.round(box.width)
        const height = fitsHeight ? Math.round(box.height) : 0
        if (width <= 0 || (fitsHeight && height <= 0)) {
            photo.source = ""
            return
        }
        photo.sourceSize = Qt.size(width, height)
        // The placeholder comes at once, with the card; files are decoded off the interface thread.
        photo.asynchronous = !box.showsPlaceholder
        photo.source = box.showsPlaceholder ? box.placeholder : box.source
    }
    onWidthChanged: name()
    onHeightChanged: name()
    onShowsPlaceholderChanged: name()
    onScaledDownChanged: name()
    onCoverChanged: name()
    onPlaceholderChanged: name()
    Component.onCompleted: name()

    Image {
        id: photo
        anchors.centerIn: parent
        width: box.scaledDown ? Math.min(parent.width, implicitWidth) : parent.width
        height: box.scaledDown ? Math.min(parent.height, implicitHeight)
                : box.cover && !box.showsPlaceholder ? parent.height
                : implicitWidth > 0 ? parent.width * implicitHeight / implicitWidth : parent.height
        fillMode: box.cover && !box.showsPlaceholder ? Image.PreserveAspectCrop
                  : box.scaledDown ? Image.PreserveAspectFit : Image.Stretch
        onStatusChanged: if (status === Image.Error && !box.showsPlaceholder) box.failed = true
    }
}
