import QtQuick
import Kiosk

// The basket sheet: rises from the bottom over the page it was opened on, at most 9/16 of
// the screen's height. A tap above it or a drag down closes it.
Item {
    id: sheet
    property RouteHandle routeHandle
    property var basket
    // The ordering pages' bottom bar and terminal-offline tag, where the main screen has them.
    property url bottomBarSource
    property url offlineTagSource
    // The route takes no press while the sheet rises.
    Binding { target: sheet.routeHandle; property: "entering"; value: riseIn.running }

    Item {
        id: panel
        objectName: "basketSheet"
        width: parent.width
        height: parent.height * 9 / 16
        y: parent.height - height + pull.distance
        transform: Translate { id: rise; y: panel.height }
        clip: true

        MouseArea { anchors.fill: parent }  // a tap on the sheet is not a tap above it

        BasketView {
            anchors.fill: parent
            basket: sheet.basket
            bottomBarSource: sheet.bottomBarSource
            offlineTagSource: sheet.offlineTagSource
        }

        DragHandler {
            id: pull
            objectName: "basketSheetDrag"
            target: null
            xAxis.enabled: false
            property real distance: 0
            onTranslationChanged: if (active) distance = Math.max(0, translation.y)
            onActiveChanged: {
                if (active) return
                // A pull over a quarter of the sheet closes it; a shorter one lets it fall back.
                if (distance > panel.height / 4) sheet.routeHandle.dismiss()
                else distance = 0
            }
        }

        NumberAnimation {
            id: riseIn
            target: rise; property: "y"; from: panel.height; to: 0
            duration: 200; easing.type: Easing.OutCubic; running: true
        }
    }
}
