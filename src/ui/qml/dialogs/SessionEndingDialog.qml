import QtQuick
import QtQuick.Layouts
import Kiosk

// The idle countdown's last call: the message and a red ring that fills in ringSeconds,
// counting the whole seconds left in its centre.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string header
    property string title
    property string message
    property var buttons: []
    property int ringSeconds: 10
    property real elapsed

    NumberAnimation on elapsed { from: 0; to: dialog.ringSeconds; duration: dialog.ringSeconds * 1000; running: true }

    DialogFrame {
        anchors.centerIn: parent
        header: dialog.header
        title: dialog.title
        buttons: dialog.buttons
        onButtonPressed: (action) => dialog.routeHandle.trigger(action)

        ColumnLayout {
            width: parent.width
            spacing: 16
            Text {
                Layout.fillWidth: true
                text: dialog.message
                font.pixelSize: Theme.fontText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Canvas {
                id: ring
                objectName: "sessionRing"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
                property real fraction: dialog.ringSeconds > 0 ? dialog.elapsed / dialog.ringSeconds : 1
                onFractionChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const c = width / 2, r = width / 2 - 8
                    ctx.lineWidth = 10
                    ctx.strokeStyle = Theme.alarmTrack
                    ctx.beginPath(); ctx.arc(c, c, r, 0, 2 * Math.PI); ctx.stroke()
                    const grad = ctx.createLinearGradient(0, 0, width, height)
                    grad.addColorStop(0, Theme.alarm)
                    grad.addColorStop(1, Theme.alarmFade)
                    ctx.strokeStyle = grad
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * fraction)
                    ctx.stroke()
                }
                Text {
                    objectName: "secondsLeft"
                    anchors.centerIn: parent
                    text: Math.max(0, Math.floor(dialog.ringSeconds - dialog.elapsed))
                    color: Theme.alarm
                    font.pixelSize: Theme.fontDisplayLarge
                    font.bold: true
                }
            }
        }
    }
}
