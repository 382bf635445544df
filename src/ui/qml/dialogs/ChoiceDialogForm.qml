pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// A choice dialog of the ordering pages: a white rounded panel with the title in bold and
// the choice buttons two to a row; the language dialog adds a close button at the top right,
// the others scroll their buttons. A tap outside the panel closes it without a choice.
Item {
    id: dialog
    property RouteHandle routeHandle
    property ChoiceDialogModel choices

    Rectangle {
        id: panel
        objectName: "choicePanel"
        anchors.centerIn: parent
        width: dialog.choices.panelSize.width
        height: dialog.choices.panelSize.height
        radius: 16
        color: "white"
        clip: true
        MouseArea { anchors.fill: parent }  // a tap on the panel is not a tap outside

        Image {
            objectName: "choiceClose"
            visible: dialog.choices.closable
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            width: 36; height: 36
            source: "qrc:/assets/icons/basket/close.svg"
            MouseArea { anchors.fill: parent; anchors.margins: -8; onClicked: dialog.choices.close() }
        }

        Text {
            id: title
            objectName: "choiceTitle"
            anchors.top: parent.top
            anchors.topMargin: dialog.choices.closable ? 52 : 28
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 40
            text: dialog.choices.title
            font.pixelSize: Theme.fontHeadline
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Flickable {
            id: area
            anchors.top: title.bottom
            anchors.topMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            width: parent.width
            contentHeight: grid.implicitHeight
            interactive: dialog.choices.scrolls && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Grid {
                id: grid
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 2
                columnSpacing: 20
                rowSpacing: 16
                Repeater {
                    model: dialog.choices.entries
                    delegate: CustomOrderTypeElevateButton {
                        required property var modelData
                        required property int index
                        objectName: "choice" + index
                        buttonWidth: dialog.choices.buttonSize.width
                        buttonHeight: dialog.choices.buttonSize.height
                        text: modelData.text
                        icon: modelData.icon
                        imagePath: modelData.picture
                        isSelected: modelData.selected
                        onPressed: dialog.choices.choose(index)
                    }
                }
            }
        }
    }
}
