import QtQuick
import Kiosk

// The portrait menu: the category column at the left, the selected category's grid beside it.
MenuFrame {
    id: view
    objectName: "menuView"
    menu: layout

    MenuLayoutModel {
        id: layout
        horizontal: false
    }

    CategoryMenuList {
        id: categories
        width: view.style.categoryColumnWidth
        height: parent.height
        menu: layout
        style: view.style
    }
    ProductMenuList {
        anchors.left: categories.right
        anchors.right: parent.right
        height: parent.height
        menu: layout
        style: view.style
    }
}
