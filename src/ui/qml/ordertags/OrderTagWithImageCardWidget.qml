import QtQuick
import Kiosk

// A picture card: the square picture beside the name, "+ price" and the controls (one
// add/remove button for a single tag, else minus, the count and plus). Green border
// while the tag is chosen.
Rectangle {
    id: card
    property ProductDetailDialogModel detail
    property int group: 0
    property int tagIndex: 0
    property real availableWidth: 400
    // Reads the revision in its condition: a binding compiled ahead drops a read left unused.
    readonly property var t: detail.revision >= 0 ? detail.tag(group, tagIndex) : null
    readonly property real side: availableWidth * 0.45 * detail.cardPictureFactor
    objectName: "tagCard" + group + "_" + tagIndex
    width: availableWidth * 0.45 + 2 * border.width
    height: side + 2 * border.width
    radius: 6
    border.width: 2
    border.color: t.ticked ? Theme.tagGreen : Theme.hairline
    color: "white"

    Row {
        x: card.border.width
        y: card.border.width
        Item {
            width: card.side
            height: card.side
            clip: true
            Image {
                objectName: "tagPicture"
                anchors.fill: parent
                visible: card.t.hasPicture
                fillMode: Image.PreserveAspectCrop
                // The card has its width only once laid out: the file is named only then, so it
                // is decoded once, at the size shown, not whole first; off the interface thread,
                // so the dialog opens without waiting for its options' pictures.
                asynchronous: true
                readonly property int side: Math.round(card.side)
                sourceSize.width: side
                sourceSize.height: side
                source: card.t.hasPicture && side > 0 ? card.t.pictureUrl : ""
            }
        }
        Item {
            width: card.availableWidth * 0.45 - card.side
            height: card.side
            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 6
                spacing: 2
                Text {
                    objectName: "tagCardName"
                    width: parent.width
                    text: card.t.cardName
                    font.pixelSize: Theme.fontBody
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "tagCardPrice"
                    visible: text !== ""
                    text: card.t.priceText
                    font.pixelSize: Theme.fontSmall
                    color: card.t.ticked ? Theme.green : Theme.grey
                }
            }
            CustomButton {
                objectName: "tagCardButton"
                visible: card.t.singleButton
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                buttonWidth: card.detail.tagButtonWidth
                buttonHeight: card.detail.tagButtonHeight
                text: card.t.buttonText
                backgroundColor: card.t.ticked ? Theme.green : Theme.divider
                foregroundColor: card.t.ticked ? "white" : Theme.textBody
                onPressed: card.detail.changeTagStatus(card.group, card.tagIndex)
            }
            Row {
                visible: !card.t.singleButton
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                spacing: 6
                CircleIconButton {
                    objectName: "tagMinus"
                    anchors.verticalCenter: parent.verticalCenter
                    size: card.detail.tagIconSize
                    glyph: "minus"
                    filled: false
                    onPressed: card.detail.tagMinus(card.group, card.tagIndex)
                }
                Text {
                    objectName: "tagCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.t.countText
                    font.pixelSize: Theme.fontBody
                }
                CircleIconButton {
                    objectName: "tagPlus"
                    anchors.verticalCenter: parent.verticalCenter
                    size: card.detail.tagIconSize
                    glyph: "plus"
                    filled: false
                    onPressed: card.detail.tagPlus(card.group, card.tagIndex)
                }
            }
        }
    }
}
