import QtQuick
import Kiosk

// The standard filled button: background colour, white content, a text or a child
// control, corners of 6 unless given, an optional fixed size or full width.
Item {
    id: button
    property color backgroundColor: Theme.green
    property color foregroundColor: "white"
    property string text
    property Component child
    // A button that draws its own content over the face hides the label.
    property bool showsText: child === null
    property bool fullWidth: false
    property real padding: 0
    property real buttonHeight: -1
    property real buttonWidth: -1
    property real borderRadius: 6
    signal pressed()

    readonly property real ownWidth: label.implicitWidth + Math.max(padding, 16) * 2
    readonly property real ownHeight: Math.max(label.implicitHeight + padding * 2, 44)
    implicitWidth: buttonWidth >= 0 ? buttonWidth : (fullWidth && parent ? parent.width : ownWidth)
    implicitHeight: buttonHeight >= 0 ? buttonHeight : (fullWidth ? Math.max(ownHeight, 50) : ownHeight)

    Rectangle {
        id: face
        anchors.centerIn: parent
        width: parent.width
        height: parent.height
        radius: button.borderRadius
        color: area.pressed ? Qt.darker(button.backgroundColor, 1.15) : button.backgroundColor
        border.color: button.backgroundColor
        border.width: 1

        Loader {
            anchors.centerIn: parent
            sourceComponent: button.child
            active: button.child !== null
        }
        Text {
            id: label
            objectName: "buttonLabel"
            visible: button.showsText
            anchors.centerIn: parent
            // A long label wraps and shrinks before anything is cut off.
            width: parent.width - 12
            height: parent.height - 6
            text: button.text
            color: button.foregroundColor
            font: TextStyles.normal
            fontSizeMode: Text.Fit
            minimumPixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 3
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.pressed()
    }
}
