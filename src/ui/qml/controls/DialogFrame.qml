pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kiosk

// The common dialog frame: 400 wide, a grey header strip, an optional title, the message
// (or the dialog's own body) and one row of buttons, the first at the left edge and the
// last at the right. A press reports the button's action; the frame decides nothing.
Rectangle {
    id: frame
    objectName: "dialogFrame"
    property string header
    property string title
    property string message
    property var buttons: []
    // A dialog's own body replaces the message.
    default property alias body: bodySlot.data
    readonly property bool hasBody: bodySlot.children.length > 0
    signal buttonPressed(string action)

    width: 400
    height: Math.min(column.implicitHeight, (parent ? parent.height : 1920) * 0.9)
    radius: 10
    color: "white"
    clip: true

    MouseArea { anchors.fill: parent }  // a tap on the frame is not a tap outside

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        Rectangle {
            objectName: "dialogHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            color: Theme.frame
            Text {
                anchors.fill: parent
                anchors.margins: 8
                text: frame.header
                color: "white"
                font: TextStyles.normal
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(content.implicitHeight,
                                             (frame.parent ? frame.parent.height : 1920) * 0.7)
            contentHeight: content.implicitHeight
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: content
                width: parent.width
                spacing: 12

                Item { Layout.preferredHeight: 12 }
                Text {
                    objectName: "dialogTitle"
                    visible: frame.title.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    text: frame.title
                    font.pixelSize: Theme.fontLarge
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "dialogMessage"
                    visible: !frame.hasBody
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    text: frame.message.length > 0 ? frame.message : " "
                    font.pixelSize: Theme.fontBody
                    color: Theme.textBody
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Item {
                    id: bodySlot
                    visible: frame.hasBody
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
                }
                Item { Layout.preferredHeight: 4 }
            }
        }

        RowLayout {
            objectName: "dialogButtons"
            visible: frame.buttons.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 8
            Layout.bottomMargin: 20
            spacing: 16

            Repeater {
                model: frame.buttons
                delegate: RowLayout {
                    id: buttonSlot
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    // Stretch between buttons: the first sits at the left edge, the last at the right.
                    Item { visible: buttonSlot.index > 0; Layout.fillWidth: true }
                    CustomButton {
                        objectName: buttonSlot.modelData.action + "Button"
                        backgroundColor: buttonSlot.modelData.color
                        text: buttonSlot.modelData.text
                        buttonWidth: Math.min(buttonSlot.modelData.width, 360 / Math.max(1, frame.buttons.length))
                        buttonHeight: 50
                        onPressed: frame.buttonPressed(buttonSlot.modelData.action)
                    }
                }
            }
        }
    }
}
