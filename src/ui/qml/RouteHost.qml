import QtQuick
import Kiosk

// Draws the route stack: pages (covered pages stay alive but hidden), and dialogs and
// sheets over a dimmed barrier that a tap closes when the route allows it.
Item {
    id: host

    Repeater {
        model: Navigation.routes

        delegate: Item {
            id: slot
            required property var handle
            required property bool covered
            required property int index

            anchors.fill: parent
            z: index
            visible: !covered
            readonly property bool isPage: handle.kind === 0

            Rectangle {
                anchors.fill: parent
                visible: !slot.isPage
                color: slot.handle.properties.transparentBarrier ? "transparent" : Theme.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: slot.handle.dismiss()
                }
            }

            Loader {
                id: loader
                anchors.fill: parent
                Component.onCompleted: {
                    const props = Object.assign({ routeHandle: slot.handle }, slot.handle.properties)
                    loader.setSource(slot.handle.source, props)
                }
            }

            Connections {
                target: slot.handle
                function onPropertiesChanged() {
                    const props = slot.handle.properties
                    for (const name in props) {
                        if (loader.item && name in loader.item)
                            loader.item[name] = props[name]
                    }
                }
            }
        }
    }
}
