import QtQuick
import Kiosk

// The basket's title.
Item {
    implicitHeight: 64
    Text {
        objectName: "basketTitle"
        anchors.centerIn: parent
        text: LanguageProvider.texts.orders
        font.pixelSize: Theme.fontDisplaySmall
        font.bold: true
    }
}
