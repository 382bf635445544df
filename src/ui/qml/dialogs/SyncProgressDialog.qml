import QtQuick
import QtQuick.Layouts
import Kiosk

// The synchronisation progress: the step's text, the step bar and, while media download,
// the media bar.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string header
    property string title
    property string message
    property var buttons: []
    property SyncProgressModel progress

    DialogFrame {
        anchors.centerIn: parent
        header: dialog.header
        title: dialog.title
        buttons: dialog.buttons

        ColumnLayout {
            width: parent.width
            spacing: 10
            Text {
                objectName: "syncHint"
                Layout.fillWidth: true
                text: dialog.progress ? dialog.progress.hint : ""
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            ProgressBarLabelled {
                objectName: "stepBar"
                Layout.fillWidth: true
                fraction: dialog.progress ? dialog.progress.stepFraction : 0
                label: dialog.progress ? dialog.progress.stepLabel : ""
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: media.visible ? media.implicitHeight : 35
                ColumnLayout {
                    id: media
                    visible: dialog.progress ? dialog.progress.mediaDownloading : false
                    width: parent.width
                    spacing: 4
                    Text { text: "Downloading Media"; font.pixelSize: Theme.fontMicro; color: Theme.textMuted; Layout.alignment: Qt.AlignHCenter }
                    ProgressBarLabelled {
                        objectName: "mediaBar"
                        Layout.fillWidth: true
                        fraction: dialog.progress ? dialog.progress.mediaFraction : 0
                        label: dialog.progress ? dialog.progress.mediaLabel : ""
                        labelSize: Theme.fontSmall
                    }
                }
            }
        }
    }
}
