pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kiosk

// A line's picture and texts: its name and, once its portion is found, the portion's name
// and one text per chosen tag. A spinner shows while the portion is being read.
Item {
    id: block
    property var line
    property real pictureSide: 150
    property real textWidth: 200
    implicitWidth: content.implicitWidth
    implicitHeight: block.line.loading ? pictureSide : content.implicitHeight

    BusyIndicator {
        objectName: "linePortionLoading"
        visible: block.line.loading === true
        running: visible
        anchors.verticalCenter: parent.verticalCenter
        width: 48; height: 48
    }

    Row {
        id: content
        visible: block.line.loading !== true
        spacing: 20

        Image {
            id: picture
            objectName: "linePicture"
            width: block.pictureSide; height: block.pictureSide
            source: status === Image.Error ? MediaPaths.url(MediaPaths.placeHolder) : (block.line.picture || "")
            fillMode: Image.PreserveAspectCrop
            clip: true
            // Decoded at the size of its square: the crop fills it. Off the interface thread,
            // as the menu cards' are: the sheet opens without waiting for them.
            asynchronous: true
            sourceSize.width: Math.round(block.pictureSide)
            sourceSize.height: Math.round(block.pictureSide)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: block.textWidth
            spacing: 4
            Text {
                objectName: "lineName"
                width: parent.width
                text: block.line.name || ""
                font.pixelSize: Theme.fontLarge; font.bold: true
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
            }
            Text {
                objectName: "linePortion"
                visible: text.length > 0
                width: parent.width
                text: block.line.portionName || ""
                font.pixelSize: Theme.fontLabel; font.bold: true
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
            }
            Repeater {
                model: block.line.tagTexts || []
                delegate: Text {
                    required property string modelData
                    width: block.textWidth
                    text: modelData
                    font.pixelSize: Theme.fontBody
                    color: Theme.textSoft
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
