pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The tags of one group: picture cards 20 apart, or checkbox tiles, in a wrapping row.
Flow {
    id: controller
    property ProductDetailDialogModel detail
    property int group: 0
    property bool cards: false
    property real tileFactor: 0.45
    property int tagCount: 0
    property bool landscape: false
    spacing: cards ? 20 : (landscape ? 12 : 8)

    Repeater {
        model: controller.tagCount
        delegate: controller.cards ? card : tile
    }
    Component {
        id: card
        OrderTagWithImageCardWidget {
            required property int index
            detail: controller.detail
            group: controller.group
            tagIndex: index
            availableWidth: controller.width
        }
    }
    Component {
        id: tile
        OrderTagWithoutImageCard {
            required property int index
            detail: controller.detail
            group: controller.group
            tagIndex: index
            width: controller.width * controller.tileFactor
        }
    }
}
