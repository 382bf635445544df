import QtQuick
import Kiosk

// The order-tag requirement lines on the common frame, scrolling past a height limit.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string header
    property string title
    property string message
    property var buttons: []
    property var lines: []
    property real maxBodyHeight: 500

    DialogFrame {
        anchors.centerIn: parent
        header: dialog.header
        title: dialog.title
        buttons: dialog.buttons
        onButtonPressed: (action) => dialog.routeHandle.trigger(action)

        Flickable {
            objectName: "requirementLines"
            width: parent.width
            implicitHeight: Math.min(list.implicitHeight, dialog.maxBodyHeight)
            height: implicitHeight
            contentHeight: list.implicitHeight
            clip: true
            Column {
                id: list
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.lines
                    delegate: Text {
                        required property string modelData
                        width: parent ? parent.width : 0
                        text: modelData
                        font.pixelSize: Theme.fontBody
                        color: Theme.textBody
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
