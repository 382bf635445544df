import QtQuick
import Kiosk

// A group's name in red (semi-bold for a required group) and, six blanks on, its min/max
// text in grey.
Row {
    id: subtitle
    property string name
    property string minMax
    property bool bold: false
    spacing: 0

    Text {
        objectName: "groupName"
        text: subtitle.name
        font.pixelSize: Theme.fontLarge
        font.weight: subtitle.bold ? Font.DemiBold : Font.Normal
        color: Theme.red
    }
    Text {
        objectName: "groupMinMax"
        visible: subtitle.minMax !== ""
        anchors.baseline: parent.children[0].baseline
        text: "      " + subtitle.minMax
        font.pixelSize: Theme.fontLabel
        color: Theme.grey
    }
}
