import QtQuick
import Kiosk

// One line of the totals: the label, a colon, and the amount at the right.
Item {
    id: line
    property string label
    property string amount
    property bool bold: false
    property bool light: false
    property int fontSize: Theme.fontLabel
    implicitHeight: labelText.implicitHeight + 4

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: line.label + ":"
        font.pixelSize: line.fontSize
        font.bold: line.bold
        font.weight: line.bold ? Font.Bold : (line.light ? Font.Light : Font.Normal)
        color: Theme.darkBlue
    }
    Text {
        objectName: "amount"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: line.amount
        font.pixelSize: line.fontSize
        font.bold: line.bold
        font.weight: line.bold ? Font.Bold : (line.light ? Font.Light : Font.Normal)
        color: Theme.darkBlue
        horizontalAlignment: Text.AlignRight
    }
}
