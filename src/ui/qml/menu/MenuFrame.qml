import QtQuick
import QtQuick.Controls
import Kiosk

// What both layouts show around their menu: the theme's background, a spinner before the
// first read has answered and the error's text when the read failed.
Rectangle {
    id: frame
    property var menu
    readonly property alias style: style
    default property alias content: body.data
    color: style.background

    MenuStyle {
        id: style
        menu: frame.menu
    }
    BusyIndicator {
        objectName: "menuLoading"
        anchors.centerIn: parent
        visible: frame.menu.loading
        running: visible
    }
    Text {
        objectName: "menuError"
        anchors.centerIn: parent
        width: parent.width * 0.8
        visible: frame.menu.failed
        text: frame.menu.errorText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: Theme.fontText
    }
    Item {
        id: body
        anchors.fill: parent
        visible: !frame.menu.loading && !frame.menu.failed
    }
}
