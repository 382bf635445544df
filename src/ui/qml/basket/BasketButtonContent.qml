import QtQuick
import Kiosk

// An arrow and a text side by side on a basket button; the arrow before or after the text.
Row {
    id: content
    property string text
    property url arrow
    property bool arrowFirst: true
    spacing: 10
    layoutDirection: arrowFirst ? Qt.LeftToRight : Qt.RightToLeft
    Image { anchors.verticalCenter: parent.verticalCenter; width: 30; height: 30; source: content.arrow }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: content.text
        color: "white"
        font.pixelSize: Theme.fontLarge
        font.bold: true
    }
}
