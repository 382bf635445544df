import QtQuick
import Kiosk

// A sheet of the order start: the choice page over the whole screen, rising from the bottom,
// with the ordering pages' bars. A pull down over a quarter of the screen dismisses it, as does
// the bottom bar's back arrow; a tile reports its choice to the sheet's opener.
Item {
    id: sheet
    property RouteHandle routeHandle
    property string title
    property var buttons: []    // [{ text, icon, action }]
    property color backgroundColor: Theme.surface
    // The route takes no press while the sheet rises.
    Binding { target: sheet.routeHandle; property: "entering"; value: riseIn.running }

    Item {
        id: panel
        width: parent.width
        height: parent.height
        y: pull.distance
        transform: Translate { id: rise; y: panel.height }

        MouseArea { anchors.fill: parent }  // a tap on the sheet is not a tap outside it

        OrderTypeSelectorModal {
            anchors.fill: parent
            title: sheet.title
            buttons: sheet.buttons
            backgroundColor: sheet.backgroundColor
            bottomBar: Component { CustomBottomNavigationBar {} }
            onChosen: (action) => sheet.routeHandle.trigger(action)
        }

        DragHandler {
            id: pull
            objectName: "sheetDrag"
            target: null
            xAxis.enabled: false
            property real distance: 0
            onTranslationChanged: if (active) distance = Math.max(0, translation.y)
            onActiveChanged: {
                if (active) return
                if (distance > panel.height / 4) sheet.routeHandle.dismiss()
                else distance = 0
            }
        }

        NumberAnimation {
            id: riseIn
            target: rise; property: "y"; from: panel.height; to: 0
            duration: 250; easing.type: Easing.OutCubic; running: true
        }
    }
}
