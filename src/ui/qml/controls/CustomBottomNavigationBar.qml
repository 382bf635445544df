import QtQuick
import Kiosk

// The white bottom bar of the ordering pages: the staff button at the left; back (while the
// page stack can pop), home and language in the centre; an empty square balancing the row.
Rectangle {
    id: bar
    objectName: "bottomNavigationBar"
    implicitWidth: Metrics.width
    implicitHeight: 72
    color: "white"

    BottomNavigationBarModel { id: model }

    SettingsButton {
        id: staff
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
    Row {
        anchors.centerIn: parent
        spacing: 24
        BarIcon {
            objectName: "backButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: model.canPop
            size: 30
            source: "qrc:/assets/icons/arrow_back.svg"
            onTapped: model.back()
        }
        BarIcon {
            objectName: "homeButton"
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/home.svg"
            onTapped: model.home()
        }
        BarIcon {
            objectName: "languageButton"
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/assets/icons/language.svg"
            onTapped: model.changeLanguage()
        }
    }
    Item {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: staff.width
        height: staff.height
    }
}
