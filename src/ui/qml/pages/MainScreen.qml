import QtQuick
import Kiosk

// The ordering page: the menu by the shape of its space (portrait: the app bar above the
// menu with the terminal-offline tag at the top right; landscape: the menu alone), the bottom
// bar, and the basket button while the basket holds a line.
Rectangle {
    id: page
    objectName: "mainScreen"
    property RouteHandle routeHandle
    color: model.backgroundColor

    MainScreenModel { id: model }

    Item {
        id: body
        anchors.top: parent.top
        anchors.bottom: bar.top
        width: parent.width
        readonly property bool landscape: width > height
        Loader {
            anchors.fill: parent
            // One binding decides both, so no layout is built for a size that is not final.
            sourceComponent: body.width <= 0 || body.height <= 0 ? null : body.landscape ? landscapeBody : portraitBody
        }
    }
    Component {
        id: portraitBody
        Item {
            CustomAppBar {
                id: appBar
                width: parent.width
            }
            MenuView {
                anchors.top: appBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
            }
            TerminalOfflineTagWidget {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 12
            }
        }
    }
    Component {
        id: landscapeBody
        MenuViewHorizontal {}
    }

    BasketButton {
        visible: model.showsBasketButton
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.margins: 16
    }
    CustomBottomNavigationBar {
        id: bar
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
