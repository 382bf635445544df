pragma ComponentBehavior: Bound
import QtQuick

// The portrait category column: the cards one under the other, scrolling.
ListView {
    id: list
    objectName: "categoryList"
    property var menu
    property MenuStyle style
    clip: true
    spacing: 8
    boundsBehavior: Flickable.StopAtBounds
    cacheBuffer: 0  // only the cards in view are made when the page opens
    model: menu.categories

    delegate: CategoryCard {
        required property int index
        required name
        required picture
        objectName: "categoryCard" + index
        width: list.width
        height: list.style.categoryCardHeight
        position: index
        style: list.style
        onTapped: (position) => list.menu.selectCategory(position)
    }
}
