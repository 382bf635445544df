import QtQuick
import Kiosk

// The choice of update type: a white card (30 % of the longer screen side wide and 32 % of
// the shorter side high; 45 % and 39 % on tablets) with the title and two green buttons.
Item {
    id: dialog
    objectName: "updateTypeDialog"
    property RouteHandle routeHandle
    property string title
    property string fullUpdateText
    property string withoutMediaText

    readonly property real buttonHeight: Metrics.longestSide * (Metrics.tablet ? 0.04 : 0.03)

    Rectangle {
        id: card
        objectName: "updateTypeCard"
        anchors.centerIn: parent
        width: Metrics.longestSide * (Metrics.tablet ? 0.45 : 0.30)
        height: Metrics.shortestSide * (Metrics.tablet ? 0.39 : 0.32)
        radius: 12
        color: "white"

        MouseArea { anchors.fill: parent }  // a tap on the card is not a tap outside

        Column {
            anchors.centerIn: parent
            width: card.width * 0.8
            spacing: card.height * 0.08

            Text {
                objectName: "updateTypeTitle"
                width: parent.width
                text: dialog.title
                font.family: TextStyles.family
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            CustomButton {
                objectName: "fullUpdateButton"
                buttonWidth: parent.width
                buttonHeight: dialog.buttonHeight
                backgroundColor: Theme.green
                text: dialog.fullUpdateText
                onPressed: dialog.routeHandle.trigger("fullUpdate")
            }
            CustomButton {
                objectName: "withoutMediaButton"
                buttonWidth: parent.width
                buttonHeight: dialog.buttonHeight
                backgroundColor: Theme.green
                text: dialog.withoutMediaText
                onPressed: dialog.routeHandle.trigger("withoutMedia")
            }
        }
    }
}
