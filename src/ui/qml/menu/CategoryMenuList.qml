import QtQuick

// The portrait category column: the cards one under the other, scrolling.
ListView {
    id: list
    objectName: "categoryList"
    property var menu
    clip: true
    spacing: 8
    boundsBehavior: Flickable.StopAtBounds
    model: menu.categories

    delegate: Item {
        id: slot
        required property int index
        required property string name
        required property url picture
        width: list.width
        height: list.menu.metrics.categoryCardHeight
        CategoryCard {
            objectName: "categoryCard" + slot.index
            anchors.fill: parent
            position: slot.index
            name: slot.name
            picture: slot.picture
            placeholder: list.menu.placeholder
            theme: list.menu.theme
            nameStripHeight: list.menu.metrics.categoryNameStripHeight
            onTapped: (position) => list.menu.selectCategory(position)
        }
    }
}
