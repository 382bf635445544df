import QtQuick
import QtQuick.Controls
import Kiosk

// The red tag shown while the point of sale's terminal is offline, with a retry.
Rectangle {
    id: tag
    objectName: "terminalOfflineTag"
    readonly property bool busy: model.busy
    visible: model.shown
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20
    radius: 8
    color: Theme.red

    TerminalOfflineTagModel { id: model }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            sourceSize.width: 60
            sourceSize.height: 60
            source: "qrc:/assets/icons/warning.svg"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: LanguageProvider.texts.terminalOffline
            color: "white"
            font.bold: true
            font.pixelSize: Theme.fontText
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            Image {
                objectName: "terminalRetry"
                anchors.fill: parent
                sourceSize.width: 64
                sourceSize.height: 64
                source: "qrc:/assets/icons/refresh.svg"
                opacity: model.busy ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 300 } }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    enabled: !model.busy
                    onClicked: model.retry()
                }
            }
            BusyIndicator {
                objectName: "terminalRetryBusy"
                anchors.fill: parent
                running: model.busy
                opacity: model.busy ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
                palette.dark: "white"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    enabled: model.busy
                    onClicked: model.stopWaiting()
                }
            }
        }
    }
}
