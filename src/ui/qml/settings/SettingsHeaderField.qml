import QtQuick
import Kiosk

// The page title and, at the right end, the close icon: shown and working only when the page
// may be closed.
Item {
    id: header
    property bool closable: false
    signal closeRequested()
    implicitHeight: Math.max(title.implicitHeight, 48)

    Text {
        id: title
        objectName: "settingsTitle"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: LanguageProvider.texts.settings
        font.family: TextStyles.family
        font.pixelSize: Metrics.fontSize * 3
        font.weight: Font.DemiBold
        color: Theme.textPrimary
    }
    Item {
        objectName: "settingsCloseButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        opacity: header.closable ? 1 : 0

        Image {
            anchors.centerIn: parent
            width: 32
            height: 32
            sourceSize.width: 64
            sourceSize.height: 64
            source: "qrc:/assets/icons/close.svg"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (header.closable) header.closeRequested()
        }
    }
}
