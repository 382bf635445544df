import QtQuick
import Kiosk

// A selectable choice (delivery type, language): green when selected, white otherwise;
// the icon, or without one the picture, beside the text.
CustomButton {
    id: choice
    property url icon
    property url imagePath
    property bool isSelected: false
    property color choiceForeground: Theme.darkBlue
    backgroundColor: isSelected ? Theme.greenAccent : "white"
    showsText: false

    Row {
        anchors.centerIn: parent
        spacing: 10
        Image {
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool hasIcon: String(choice.icon).length > 0
            width: hasIcon ? 50 : 30
            height: width
            source: hasIcon ? choice.icon : choice.imagePath
            fillMode: hasIcon ? Image.PreserveAspectFit : Image.Stretch
        }
        Text {
            objectName: "choiceText"
            anchors.verticalCenter: parent.verticalCenter
            text: choice.text
            font.pixelSize: Metrics.longest(0.011)
            color: choice.isSelected ? "white" : choice.choiceForeground
        }
    }
}
