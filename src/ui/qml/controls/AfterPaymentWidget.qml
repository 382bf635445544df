import QtQuick
import Qt.labs.lottieqt
import Kiosk

// The waiting-for-the-kitchen content: the order-processing animation above its text.
Item {
    id: widget
    property string message
    implicitWidth: Metrics.afterPaymentSize().width
    implicitHeight: Metrics.afterPaymentSize().height

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 12
        Item {
            width: parent.width
            height: widget.height - caption.height - 24
            LottieAnimation {
                objectName: "processingAnimation"
                anchors.centerIn: parent
                readonly property real side: Math.min(parent.width, parent.height)
                scale: side / 200
                source: MediaPaths.url(MediaPaths.processingOrderAnimation)
                loops: LottieAnimation.Infinite
                autoPlay: true
            }
        }
        Text {
            id: caption
            width: parent.width
            text: widget.message
            font.pixelSize: Theme.fontLarge
            font.weight: Font.DemiBold
            color: Theme.darkBlue
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
