import QtQuick
import Kiosk

// An icon beside a label and a bold red value, with an optional control below.
Row {
    id: box
    property string label
    property url icon
    property string value
    property Component priceBox
    property bool compact: false
    spacing: 10

    Image {
        anchors.verticalCenter: parent.verticalCenter
        width: Metrics.infoBoxIconSize(box.compact); height: width
        source: box.icon
        fillMode: Image.PreserveAspectFit
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text { visible: box.label.length > 0; text: box.label; color: "black"; font.pixelSize: box.compact ? Theme.fontSmall : Theme.fontText }
        Text { visible: box.value.length > 0; text: box.value; color: Theme.alarm; font.bold: true; font.pixelSize: box.compact ? Theme.fontLabel : Theme.fontText }
        Loader { active: box.priceBox !== null; sourceComponent: box.priceBox }
    }
}
