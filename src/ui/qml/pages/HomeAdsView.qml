import QtQuick
import Kiosk

// The attract screen: the advertisements over the whole screen, one after another and round
// again, until a tap anywhere starts an order.
Rectangle {
    id: page
    objectName: "homeAdsView"
    property RouteHandle routeHandle
    property var ads: []    // [{ id, savedPath, picture }]; picture: the address AdPictures gives
    property int autoPlayMs: 4000
    // The first frame that shows this is the attract screen as a customer sees it.
    readonly property bool picturesDrawn: carousel.count === 0 ? placeholder.status === Image.Ready
                                                               : !!(shownSlide && shownSlide.drawn)
    // The slide on screen, read as a slide: the view hands it on as a bare item.
    readonly property var shownSlide: carousel.currentItem
    // The slides cover the page, each with white below a picture that does not hide it, so the
    // first frame draws the first slide's picture alone.
    color: carousel.count === 0 ? "white" : "transparent"

    HomeAdsViewModel {
        id: viewModel
        objectName: "homeAdsViewModel"
        route: page.routeHandle
    }
    Component.onCompleted: viewModel.open()
    onPicturesDrawnChanged: if (picturesDrawn) viewModel.picturesDrawn()

    // Without an advertisement the placeholder stands in for one.
    Image {
        id: placeholder
        objectName: "adsPlaceholder"
        anchors.fill: parent
        visible: carousel.count === 0
        fillMode: Image.PreserveAspectCrop
        // Decoded only where it shows (the list is there before the carousel counts it).
        source: page.ads.length === 0 ? "qrc:/assets/images/place_holder.png" : ""
    }

    AdsCarousel {
        id: carousel
        objectName: "adsCarousel"
        screen: viewModel
        anchors.fill: parent
        model: page.ads
        interactive: count > 1
        // The slide on screen and its two neighbours are built, however many there are.
        readonly property int built: Math.min(count, 3)
        pathItemCount: Math.max(built, 1)
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        path: Path {
            startX: carousel.width / 2 - carousel.built * carousel.width / 2
            startY: carousel.height / 2
            PathLine {
                x: carousel.width / 2 + carousel.built * carousel.width / 2
                y: carousel.height / 2
            }
        }

        delegate: Item {
            id: slide
            required property var modelData
            required property int index
            objectName: "adSlide" + index
            readonly property bool current: index === PathView.view.currentIndex
            readonly property AdsCarousel view: PathView.view as AdsCarousel
            // An advertisement without a saved picture comes with an empty address, which is no
            // empty text to JavaScript.
            readonly property bool hasPicture: String(modelData.picture || "") !== ""
            // No picture, one that cannot be shown, or one still being decoded: never a blank slide.
            readonly property bool showsPlaceholder: picture.status !== Image.Ready
            // What this slide draws is on screen: its picture, or the placeholder in its place.
            readonly property bool drawn: !showsPlaceholder || slidePlaceholder.status === Image.Ready
            width: PathView.view.width
            height: PathView.view.height
            // The slides beside the first come once the screen's first frame has shown it.
            readonly property bool comes: current || (!!slide.view && slide.view.screen.shown)
            visible: comes
            Rectangle {
                objectName: "adBackdrop"
                anchors.fill: parent
                color: "white"
                visible: slide.showsPlaceholder || !slide.view || !slide.view.screen.covers(slide.modelData.savedPath || "")
            }
            Image {
                id: picture
                objectName: "adPicture"
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                // The slide shown first is decoded before the screen's first frame, so that frame
                // is never blank; its neighbours are decoded off the interface thread after it.
                asynchronous: !slide.current
                // At the size it is shown: the screen's, covered.
                sourceSize.width: Math.round(Metrics.width)
                sourceSize.height: Math.round(Metrics.height)
                source: slide.comes ? slide.modelData.picture || "" : ""
                visible: !slide.showsPlaceholder
            }
            Image {
                id: slidePlaceholder
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                visible: slide.showsPlaceholder
                // Not for a picture about to be decoded at once, only where one is missing,
                // failed or still decoding.
                source: visible && (picture.status !== Image.Null || !slide.hasPicture) ? "qrc:/assets/images/place_holder.png" : ""
            }
        }

        TapHandler {
            id: tapper
            objectName: "adsTap"
            onTapped: viewModel.tap()
        }

        NumberAnimation {
            id: slideOn
            target: carousel
            property: "offset"
            duration: 800
            // Fast out, slow in.
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        }
        Timer {
            objectName: "adsAutoPlay"
            interval: page.autoPlayMs
            repeat: true
            running: carousel.count > 1 && !tapper.pressed && !carousel.dragging && !carousel.flicking
            onTriggered: {
                slideOn.from = carousel.offset
                slideOn.to = Math.round(carousel.offset) - 1
                slideOn.start()
            }
        }
    }

    // The feedback of a touch.
    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: tapper.pressed ? 0.12 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
