import QtQuick
import Kiosk

// The staff settings page: the header with its close icon, the form in two columns with the
// log switch and the USB printer box, and the buttons. Its view model decides everything.
Rectangle {
    id: page
    objectName: "settingsScreen"
    property RouteHandle routeHandle
    property bool closable: false
    property bool firstSetup: false
    color: "white"

    SettingsViewModel {
        id: viewModel
        objectName: "settingsViewModel"
        route: page.routeHandle
    }
    Component.onCompleted: viewModel.open()

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: scroll.width
            topPadding: 24
            bottomPadding: 32
            spacing: 28

            SettingsHeaderField {
                width: parent.width
                closable: page.closable
                onCloseRequested: page.routeHandle.close()
            }
            SettingsContentField {
                width: parent.width
                viewModel: viewModel
            }
            SettingsBottomField {
                width: parent.width
                viewModel: viewModel
                firstSetup: page.firstSetup
            }
        }
    }
}
