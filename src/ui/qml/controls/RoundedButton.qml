import QtQuick
import Kiosk

// A rounded button 6 % of the screen high whose label (at most two lines) shrinks in
// steps down to 12 until it fits.
Item {
    id: button
    property string text
    property color color: Theme.red
    property real borderRadius: 15
    property real labelWidth: 200
    signal pressed()

    implicitWidth: labelWidth + 24
    implicitHeight: Metrics.roundedButtonHeight

    Rectangle {
        anchors.fill: parent
        radius: button.borderRadius
        color: area.pressed ? Qt.darker(button.color, 1.15) : button.color
        Text {
            anchors.centerIn: parent
            width: button.labelWidth
            height: parent.height - 8
            text: button.text
            color: "white"
            font.pixelSize: Theme.fontText
            fontSizeMode: Text.Fit
            minimumPixelSize: 12
            maximumLineCount: 2
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    MouseArea { id: area; anchors.fill: parent; onClicked: button.pressed() }
}
