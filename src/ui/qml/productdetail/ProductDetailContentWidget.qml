import QtQuick
import Kiosk

// The body of both forms. Portrait: one scrolling column (picture beside name and
// description over the allergens, then the fields). Landscape: the picture, name,
// description and price above the allergens, then the fields as a scrolling list.
// The selection state's scroll controller animates the scrolling part.
Item {
    id: body
    property ProductDetailDialogModel detail
    property bool landscape: false
    // Landscape: the height of the white area the body sits in, which the list's height is
    // measured from.
    property real availableHeight: height
    readonly property real contentHeight: landscape ? height : flick.contentHeight

    implicitHeight: contentHeight

    Column {
        id: landscapeHeader
        visible: body.landscape
        width: parent.width
        spacing: 8

        Row {
            spacing: 25
            ProductDetailImage {
                anchors.bottom: parent.bottom
                source: body.detail ? body.detail.pictureUrl : ""
            }
            ProdDetailDescription {
                anchors.bottom: parent.bottom
                detail: body.detail
                landscape: true
                width: body.width - Metrics.shortest(0.3) - 25 - price.width - 25
                height: Metrics.h(0.2)
            }
            Text {
                id: price
                objectName: "productDetailPrice"
                anchors.bottom: parent.bottom
                text: body.detail ? " " + body.detail.priceText : ""
                font.pixelSize: Theme.fontDisplay
                font.bold: true
                color: Theme.red
            }
        }
        ProdDetailAllergens { width: parent.width; detail: body.detail }
    }

    Flickable {
        id: flick
        objectName: "productDetailScroll"
        y: body.landscape ? landscapeHeader.height + 8 : 0
        width: parent.width
        height: body.landscape
                ? Math.max(0, Math.min(body.detail.landscapeListHeight(body.availableHeight),
                                       body.height - landscapeHeader.height - 8))
                : parent.height
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: flick.width
            spacing: 12

            Row {
                visible: !body.landscape
                spacing: 25
                ProductDetailImage {
                    source: body.detail ? body.detail.pictureUrl : ""
                }
                Column {
                    spacing: 8
                    ProdDetailDescription {
                        detail: body.detail
                        landscape: false
                        width: Metrics.w(0.4)
                    }
                    ProdDetailAllergens { width: Metrics.w(0.4); detail: body.detail }
                }
            }
            ProductDetailFields {
                width: parent.width
                detail: body.detail
                landscape: body.landscape
            }
        }

        NumberAnimation {
            id: scrollAnimation
            target: flick
            property: "contentY"
            easing.type: Easing.InOutCubic
        }
        Connections {
            target: body.detail ? body.detail.scrollController : null
            function onAnimateRequested(offset, durationMs) {
                const end = Math.max(0, flick.contentHeight - flick.height)
                scrollAnimation.stop()
                scrollAnimation.to = Math.max(0, Math.min(offset, end))
                scrollAnimation.duration = durationMs
                scrollAnimation.start()
            }
        }
    }
}
