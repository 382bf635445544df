pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kiosk

// The basket page: the portrait layout (app bar, title, header, lines and the footer
// BasketBottomField) or, when its space is wider than high, BasketViewHorizontal; the
// ordering pages' bottom bar below either.
Rectangle {
    id: page
    objectName: "basketView"
    property var basket
    property url bottomBarSource
    property url offlineTagSource
    color: basket.backgroundColor

    function reportSpace() { if (basket) basket.setSpace(width, height) }
    onWidthChanged: reportSpace()
    onHeightChanged: reportSpace()
    Component.onCompleted: reportSpace()

    Loader {
        anchors.top: parent.top
        anchors.bottom: bottomBar.top
        width: parent.width
        sourceComponent: page.basket.landscape ? landscapeLayout : portraitLayout
    }

    Loader {
        id: bottomBar
        objectName: "basketBottomBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: active && item ? (item as Item).implicitHeight : 0
        active: String(page.bottomBarSource).length > 0
        source: page.bottomBarSource
    }

    Component {
        id: portraitLayout
        Item {
            objectName: "basketPortrait"
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                CustomAppBar { Layout.fillWidth: true; Layout.preferredHeight: implicitHeight }
                BasketTitleWidget { Layout.fillWidth: true }
                BasketGridContainer { basket: page.basket; header: true }
                BasketLineList { basket: page.basket; Layout.fillWidth: true; Layout.fillHeight: true }
                BasketBottomField { basket: page.basket; Layout.fillWidth: true; Layout.preferredHeight: page.basket.sizes.footer }
            }
            Loader {
                objectName: "basketOfflineTag"
                anchors.top: parent.top
                anchors.right: parent.right
                active: String(page.offlineTagSource).length > 0
                source: page.offlineTagSource
            }
        }
    }

    Component {
        id: landscapeLayout
        BasketViewHorizontal { basket: page.basket }
    }
}
