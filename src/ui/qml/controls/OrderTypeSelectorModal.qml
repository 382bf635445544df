pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The full page of the order-type and payment-type sheets: the bar, the title and the
// choices as square tiles in a centred, wrapping, scrolling area. A tile reports its
// entry's action.
Rectangle {
    id: page
    property string title
    property var buttons: []          // [{ text, icon, action }]
    property color backgroundColor: Theme.surface
    property Component bottomBar
    signal chosen(string action)
    color: backgroundColor

    CustomAppBar { id: appBar; anchors.top: parent.top; width: parent.width }

    Column {
        anchors.top: appBar.bottom
        anchors.bottom: bottom.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: (!Metrics.tablet && !Metrics.landscape) ? Metrics.w(0.6) : Metrics.width
        spacing: 24
        topPadding: 40

        Text {
            objectName: "sheetTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.title
            font.pixelSize: Theme.fontDisplay
            font.bold: true
        }
        Flickable {
            id: tiles
            width: parent.width
            height: parent.height - 120
            contentHeight: flow.implicitHeight
            clip: true
            Flow {
                id: flow
                readonly property real side: Metrics.modalTileSide
                readonly property int perRow: Math.max(1, Math.floor((tiles.width + spacing) / (side + spacing)))
                readonly property int used: Math.max(1, Math.min(perRow, page.buttons.length))
                width: Math.min(tiles.width, used * (side + spacing) - spacing)
                x: (tiles.width - width) / 2
                spacing: 16
                Repeater {
                    model: page.buttons
                    delegate: CustomModalButton {
                        required property var modelData
                        required property int index
                        objectName: "modalTile" + index
                        buttonWidth: flow.side
                        buttonHeight: flow.side
                        label: modelData.text
                        icon: modelData.icon || ""
                        onPressed: page.chosen(modelData.action)
                    }
                }
            }
        }
    }
    Loader { id: bottom; anchors.bottom: parent.bottom; width: parent.width; sourceComponent: page.bottomBar }
}
