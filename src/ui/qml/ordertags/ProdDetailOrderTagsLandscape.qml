pragma ComponentBehavior: Bound
import QtQuick

// One section per order tag group of the product, in the product's order.
Column {
    id: sections
    objectName: "orderTagsLandscape"
    property var detail
    spacing: 16

    Repeater {
        model: sections.detail ? sections.detail.sectionCount : 0
        delegate: OrderTagSection {
            required property int index
            width: sections.width
            detail: sections.detail
            group: index
            landscape: true
        }
    }
}
