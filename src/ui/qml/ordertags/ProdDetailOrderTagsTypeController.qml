pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The tags of one group: picture cards 20 apart, or checkbox tiles, in a wrapping row.
Flow {
    id: controller
    property var detail
    property int group: 0
    property bool cards: false
    property real tileFactor: 0.45
    property int tagCount: 0
    property bool landscape: false
    spacing: cards ? 20 : (landscape ? 12 : 8)

    Repeater {
        model: controller.tagCount
        delegate: Loader {
            id: slot
            required property int index
            sourceComponent: controller.cards ? card : tile
            Component {
                id: card
                OrderTagWithImageCardWidget {
                    detail: controller.detail
                    group: controller.group
                    tagIndex: slot.index
                    availableWidth: controller.width
                }
            }
            Component {
                id: tile
                OrderTagWithoutImageCard {
                    detail: controller.detail
                    group: controller.group
                    tagIndex: slot.index
                    width: controller.width * controller.tileFactor
                }
            }
        }
    }
}
