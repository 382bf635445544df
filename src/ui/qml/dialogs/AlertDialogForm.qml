pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kiosk

// A plain alert: title, text and two text buttons at the lower right.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string title
    property string message
    property string noText
    property string yesText

    Rectangle {
        objectName: "alertFrame"
        anchors.centerIn: parent
        width: Math.min(440, dialog.width - 48)
        height: column.implicitHeight + 48
        radius: 16
        color: "white"
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16
            Text {
                Layout.fillWidth: true
                text: dialog.title
                font.pixelSize: Theme.fontLarge
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: dialog.message
                font.pixelSize: Theme.fontBody
                color: Theme.textSoft
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                Repeater {
                    model: [{ action: "no", text: dialog.noText }, { action: "yes", text: dialog.yesText }]
                    delegate: Rectangle {
                        id: answer
                        required property var modelData
                        objectName: modelData.action + "Button"
                        implicitWidth: label.implicitWidth + 32
                        implicitHeight: 44
                        radius: 8
                        color: area.pressed ? Theme.bluePale : "transparent"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: answer.modelData.text
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                            color: Theme.darkBlue
                        }
                        MouseArea { id: area; anchors.fill: parent; onClicked: dialog.routeHandle.trigger(answer.modelData.action) }
                    }
                }
            }
        }
    }
}
