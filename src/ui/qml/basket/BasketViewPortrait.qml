import QtQuick
import QtQuick.Layouts
import Kiosk

// The basket page in portrait: app bar, title, header, lines and the footer, the offline
// tag at the top right.
Item {
    id: layout
    objectName: "basketPortrait"
    property var basket
    property url offlineTagSource

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        CustomAppBar { Layout.fillWidth: true; Layout.preferredHeight: implicitHeight }
        BasketTitleWidget { Layout.fillWidth: true }
        BasketGridContainer { objectName: "basketHeader"; basket: layout.basket; header: true }
        BasketLineList { basket: layout.basket; Layout.fillWidth: true; Layout.fillHeight: true }
        BasketBottomField { basket: layout.basket; Layout.fillWidth: true; Layout.preferredHeight: layout.basket.sizes.footer }
    }
    Loader {
        objectName: "basketOfflineTag"
        anchors.top: parent.top
        anchors.right: parent.right
        active: String(layout.offlineTagSource).length > 0
        source: layout.offlineTagSource
    }
}
