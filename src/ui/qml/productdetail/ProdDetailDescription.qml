import QtQuick
import Kiosk

// The name over the cleaned HTML description, in a scrolling area.
Flickable {
    id: area
    property ProductDetailDialogModel detail
    property bool landscape: false
    implicitHeight: column.implicitHeight
    height: implicitHeight
    contentHeight: column.implicitHeight
    clip: true
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: area.width
        spacing: 6
        Text {
            objectName: "productDetailName"
            width: parent.width
            text: area.detail ? area.detail.name : ""
            font.pixelSize: Theme.fontTitle
            font.bold: area.landscape
            color: Theme.darkBlue
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "productDetailDescription"
            width: parent.width
            text: area.detail ? area.detail.description : ""
            textFormat: Text.RichText
            font.pixelSize: Theme.fontBody
            color: Theme.textBody
            wrapMode: Text.Wrap
        }
    }
}
