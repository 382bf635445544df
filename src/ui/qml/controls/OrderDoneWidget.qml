import QtQuick
import Qt.labs.lottieqt
import Kiosk

// The order-done content: the success animation, the green confirmation and the grey note.
Item {
    id: widget
    property string successText
    property string infoText
    implicitWidth: Metrics.orderDoneSize().width
    implicitHeight: Metrics.orderDoneSize().height

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        Item {
            width: parent.width
            height: widget.height - texts.height - 20
            LottieAnimation {
                objectName: "successAnimation"
                anchors.centerIn: parent
                readonly property real side: Math.min(parent.width, parent.height)
                scale: side / 200
                source: MediaPaths.url(MediaPaths.successAnimation)
                loops: 1
                autoPlay: true
            }
        }
        Column {
            id: texts
            width: parent.width
            spacing: 6
            Text {
                width: parent.width
                text: widget.successText
                color: Theme.greenDark
                font.bold: true
                font.pixelSize: Theme.fontTitle
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                width: parent.width
                text: widget.infoText
                color: Theme.greyMid
                font.pixelSize: Theme.fontBody
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
