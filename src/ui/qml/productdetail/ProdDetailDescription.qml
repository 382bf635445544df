import QtQuick

// The name over the cleaned HTML description, in a scrolling area.
Flickable {
    id: area
    property var detail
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
            font.pixelSize: 24
            font.bold: area.landscape
            color: "#05215f"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "productDetailDescription"
            width: parent.width
            text: area.detail ? area.detail.description : ""
            textFormat: Text.RichText
            font.pixelSize: 16
            color: "#333333"
            wrapMode: Text.Wrap
        }
    }
}
