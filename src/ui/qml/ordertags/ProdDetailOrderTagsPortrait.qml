pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// One section per order tag group of the product, in the product's order; the landscape
// layout is this one with its sections' landscape flag on.
Column {
    id: sections
    objectName: landscape ? "orderTagsLandscape" : "orderTagsPortrait"
    property ProductDetailDialogModel detail
    property bool landscape: false
    spacing: 16

    Repeater {
        model: sections.detail ? sections.detail.sectionCount : 0
        delegate: OrderTagSection {
            required property int index
            width: sections.width
            detail: sections.detail
            group: index
            landscape: sections.landscape
        }
    }
}
