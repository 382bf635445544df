import QtQuick
import Kiosk

// The quantity stepper of a line: minus, the quantity, plus.
Row {
    id: stepper
    property string quantityText
    signal minus()
    signal plus()
    spacing: 10

    Image {
        objectName: "lineMinus"
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40
        source: "qrc:/assets/icons/basket/minus.svg"
        MouseArea { anchors.fill: parent; onClicked: stepper.minus() }
    }
    Text {
        objectName: "lineQuantity"
        anchors.verticalCenter: parent.verticalCenter
        text: stepper.quantityText
        font.pixelSize: Theme.fontLarge; font.bold: true
    }
    Image {
        objectName: "linePlus"
        anchors.verticalCenter: parent.verticalCenter
        width: 40; height: 40
        source: "qrc:/assets/icons/basket/plus.svg"
        MouseArea { anchors.fill: parent; onClicked: stepper.plus() }
    }
}
