import QtQuick
import Kiosk
import "../controls"

// Stands where the settings screen opens until that screen exists: its title and its close
// icon, which closes the page when it was opened closable.
Rectangle {
    id: page
    objectName: "settingsScreen"
    property var routeHandle
    property bool closable: true
    property bool firstSetup: false
    color: "white"

    Text {
        anchors.centerIn: parent
        text: LanguageProvider.texts.settings
        font: TextStyles.normal
    }
    Rectangle {
        objectName: "settingsCloseButton"
        visible: page.closable
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        width: 56; height: 56
        radius: 28
        color: "#e53935"
        Text {
            anchors.centerIn: parent
            text: "\u2715"
            color: "white"
            font.pixelSize: 28
        }
        MouseArea {
            anchors.fill: parent
            onClicked: page.routeHandle.close()
        }
    }
}
