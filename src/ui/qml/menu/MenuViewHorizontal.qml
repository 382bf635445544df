import QtQuick
import Kiosk

// The landscape menu: the category strip across the top, the five-column grid below.
MenuFrame {
    id: view
    objectName: "menuViewHorizontal"
    menu: layout

    MenuLayoutModel {
        id: layout
        horizontal: true
    }

    CategoryMenuListHorizontal {
        id: strip
        width: parent.width
        height: view.style.categoryStripHeight
        menu: layout
        style: view.style
    }
    ProductMenuListHorizontal {
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        menu: layout
        style: view.style
    }
}
