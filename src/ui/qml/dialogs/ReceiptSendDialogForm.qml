pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kiosk

// The receipt channel: SMS or e-mail, the matching entry field, and the send button.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string heading
    property string smsText
    property string emailText
    property string phoneLabel
    property string emailLabel
    property string sendText
    property bool smsSelected: false
    property bool emailSelected: false


    Rectangle {
        objectName: "receiptPanel"
        anchors.centerIn: parent
        width: Math.max(Metrics.receiptPanelSize().width, 420)
        height: Math.max(Metrics.receiptPanelSize().height, column.implicitHeight + 40)
        radius: 16
        color: "white"
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 20
            spacing: 14

            Text { text: dialog.heading; color: Theme.darkBlue; font.bold: true; font.pixelSize: Theme.fontText; Layout.alignment: Qt.AlignHCenter }

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 24
                Repeater {
                    model: [
                        { action: "sms", text: dialog.smsText, ticked: dialog.smsSelected },
                        { action: "email", text: dialog.emailText, ticked: dialog.emailSelected }
                    ]
                    delegate: Row {
                        id: choiceRow
                        required property var modelData
                        objectName: modelData.action + "Choice"
                        spacing: 8
                        Rectangle {
                            objectName: choiceRow.modelData.action + "Box"
                            width: 26; height: 26; radius: 13
                            anchors.verticalCenter: parent.verticalCenter
                            color: choiceRow.modelData.ticked ? Theme.red : "white"
                            border.color: choiceRow.modelData.ticked ? Theme.red : Theme.grey
                            border.width: 2
                            Text { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.pixelSize: Theme.fontBody; visible: choiceRow.modelData.ticked }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: choiceRow.modelData.action === "sms"
                                           ? dialog.routeHandle.trigger("smsBox:" + !dialog.smsSelected)
                                           : dialog.routeHandle.trigger("email")
                            }
                        }
                        Text {
                            text: choiceRow.modelData.text
                            color: Theme.darkBlue
                            font.pixelSize: Theme.fontText
                            anchors.verticalCenter: parent.verticalCenter
                            MouseArea {
                                anchors.fill: parent
                                onClicked: dialog.routeHandle.trigger(choiceRow.modelData.action === "sms" ? "smsRow" : "email")
                            }
                        }
                    }
                }
            }

            TextField {
                objectName: "receiptAddress"
                Layout.fillWidth: true
                Layout.preferredHeight: 52
                placeholderText: dialog.smsSelected ? dialog.phoneLabel : dialog.emailLabel
                inputMethodHints: dialog.smsSelected ? Qt.ImhDialableCharactersOnly : Qt.ImhEmailCharactersOnly
                font.pixelSize: Theme.fontLabel
                background: Rectangle { radius: 6; border.color: Theme.grey; border.width: 1; color: "white" }
                leftPadding: 12
            }

            Item { Layout.fillHeight: true }

            Rectangle {
                objectName: "sendButton"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(Metrics.receiptButtonHeight(), 48)
                radius: 8
                color: sendArea.pressed ? Theme.greenDark : Theme.green
                Text { anchors.centerIn: parent; text: dialog.sendText; color: "white"; font.pixelSize: Theme.fontBody; font.bold: true }
                MouseArea { id: sendArea; anchors.fill: parent; onClicked: dialog.routeHandle.trigger("send") }
            }
        }
    }
}
