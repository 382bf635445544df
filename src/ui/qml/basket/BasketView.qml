import QtQuick

// The basket page: BasketViewPortrait (app bar, title, header, lines and the footer
// BasketBottomField) or, when its space is wider than high, BasketViewHorizontal; the
// ordering pages' bottom bar below either.
Rectangle {
    id: page
    objectName: "basketView"
    property var basket
    property url bottomBarSource
    property url offlineTagSource
    color: basket.backgroundColor

    function reportSpace() { if (basket) basket.setSpace(width, height) }
    onWidthChanged: reportSpace()
    onHeightChanged: reportSpace()
    Component.onCompleted: reportSpace()

    // Each layout is made with its basket already set, as its sizes read the basket from the start.
    Loader {
        id: layout
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        width: parent.width
        readonly property bool landscape: page.basket ? page.basket.landscape : false
        function build() {
            if (layout.landscape)
                layout.setSource(Qt.resolvedUrl("BasketViewHorizontal.qml"), { basket: page.basket })
            else
                layout.setSource(Qt.resolvedUrl("BasketViewPortrait.qml"), { basket: page.basket, offlineTagSource: page.offlineTagSource })
        }
        onLandscapeChanged: build()
        Component.onCompleted: build()
    }

    Loader {
        id: bottomBar
        objectName: "basketBottomBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: active && item ? (item as Item).implicitHeight : 0
        active: String(page.bottomBarSource).length > 0
        source: page.bottomBarSource
    }
}
