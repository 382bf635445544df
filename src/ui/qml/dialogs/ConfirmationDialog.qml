import QtQuick
import QtQuick.Layouts

// A question with "no" (closes) and "yes" (the flow decides what happens).
Item {
    id: dialog
    property var routeHandle
    property string header
    property string message
    property string noText
    property string yesText

    Rectangle {
        objectName: "dialogFrame"
        anchors.centerIn: parent
        width: 400
        height: column.implicitHeight
        radius: 8
        color: "white"
        clip: true

        MouseArea { anchors.fill: parent }  // taps on the frame are not taps outside

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                height: 48
                color: "#8a8a8a"
                Text {
                    anchors.centerIn: parent
                    text: dialog.header
                    color: "white"
                    font.pixelSize: 20
                }
            }
            Text {
                Layout.fillWidth: true
                Layout.margins: 16
                text: dialog.message
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Rectangle {
                    objectName: "noButton"
                    width: 172; height: 48; radius: 8; color: "#e53935"
                    Text { anchors.centerIn: parent; text: dialog.noText; color: "white"; font.pixelSize: 16 }
                    MouseArea { anchors.fill: parent; onClicked: dialog.routeHandle.close() }
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    objectName: "yesButton"
                    width: 172; height: 48; radius: 8; color: "#43a047"
                    Text { anchors.centerIn: parent; text: dialog.yesText; color: "white"; font.pixelSize: 16 }
                    MouseArea { anchors.fill: parent; onClicked: dialog.routeHandle.trigger("yes") }
                }
            }
        }
    }
}
