import QtQuick
import Kiosk

// The ordering page: the menu by the shape of its space (portrait: the app bar above the
// menu with the terminal-offline tag at the top right; landscape: the menu alone), the bottom
// bar, and the basket button while the basket holds a line.
Rectangle {
    id: page
    objectName: "mainScreen"
    property var routeHandle
    color: model.backgroundColor

    MainScreenModel { id: model }

    Item {
        id: body
        anchors.top: parent.top
        anchors.bottom: bar.top
        width: parent.width
        Loader {
            anchors.fill: parent
            // One binding reads both sides itself, so no layout is built for a size that is not
            // final: a property of its own for the orientation would still hold the old one when
            // the height arrives, and a landscape layout would be built and dropped at once.
            sourceComponent: body.width <= 0 || body.height <= 0 ? null : body.width > body.height ? landscapeBody : portraitBody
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
