import QtQuick
import Kiosk

// Draws the route stack: pages (covered pages stay alive but hidden), and dialogs and
// sheets over a dimmed barrier that a tap closes when the route allows it; a route takes
// presses once it has settled (RouteHandle.settled). A page made ahead (Navigation.prepare)
// waits out of sight until the route that takes it opens.
Item {
    id: host

    // The incubator of the page made ahead, until a route takes it or it is dropped.
    property var prepared: null
    function stopDrawingBeside() {
        besideTime.stop()
        waiting.visible = false
    }

    function dropPrepared() {
        const incubator = host.prepared
        host.prepared = null
        host.stopDrawingBeside()
        if (!incubator) return
        if (incubator.status === Component.Loading) incubator.forceCompletion()
        if (incubator.object) incubator.object.destroy()
    }

    // The page made ahead, complete, or null when there is none or it failed to build.
    function takePrepared() {
        const incubator = host.prepared
        host.prepared = null
        host.stopDrawingBeside()
        if (!incubator) return null
        if (incubator.status === Component.Loading) incubator.forceCompletion()
        return incubator.status === Component.Ready ? incubator.object : null
    }

    // Where the page made ahead waits: beside the window, where nothing of it is seen or tapped.
    // Once made it is drawn there for a second, while its pictures decode, so that its first
    // frame on screen finds the drawing of its cards (pictures, texts) made; then it is hidden.
    Item {
        id: waiting
        x: parent.width
        width: parent.width
        height: parent.height
        visible: false
        enabled: false
    }
    Timer {
        id: besideTime
        interval: 1000
        onTriggered: waiting.visible = false
    }

    Connections {
        target: Navigation
        function onPreparing(source, properties) {
            host.dropPrepared()
            const component = Qt.createComponent(source)
            if (component.status !== Component.Ready) {
                console.warn("A page made ahead did not load:", component.errorString())
                return
            }
            // Built at the size it will show; it follows the host's size while it waits.
            const incubator = component.incubateObject(waiting, Object.assign({ width: waiting.width, height: waiting.height }, properties))
            if (!incubator) return
            const settle = function(status) {
                if (status === Component.Ready) {
                    incubator.object.anchors.fill = waiting
                    waiting.visible = true
                    besideTime.start()
                } else if (status === Component.Error) {
                    console.warn("A page made ahead did not build")
                }
            }
            // Without frames to spread it over, the page may be made at once.
            if (incubator.status === Component.Loading) incubator.onStatusChanged = settle
            else settle(incubator.status)
            host.prepared = incubator
        }
        function onPreparedDropped() { host.dropPrepared() }
    }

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
            // The route's screen: made ahead and taken, or loaded here.
            property Item taken: null
            readonly property QtObject screen: taken ? taken : loader.item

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
            }

            Component.onCompleted: {
                const props = Object.assign({ routeHandle: slot.handle }, slot.handle.properties)
                const made = slot.handle.takesPrepared ? host.takePrepared() : null
                if (!made) {
                    loader.setSource(slot.handle.source, props)
                    return
                }
                made.parent = slot
                made.anchors.fill = slot
                for (const name in props) {
                    if (name in made)
                        made[name] = props[name]
                }
                slot.taken = made
            }
            Component.onDestruction: if (slot.taken) slot.taken.destroy()

            RouteOnScreen { route: slot.handle }
            // A press counts only for a screen that was on show, settled, when the press began:
            // one begun earlier was meant for what lay there before, and goes nowhere (held to
            // its release, so that no part of it reaches the screen).
            MouseArea {
                objectName: "unsettledRoute"
                anchors.fill: parent
                z: 1
                enabled: !slot.handle.settled || pressed
            }

            Connections {
                target: slot.handle
                function onPropertiesChanged() {
                    const props = slot.handle.properties
                    for (const name in props) {
                        if (slot.screen && name in slot.screen)
                            slot.screen[name] = props[name]
                    }
                }
            }
        }
    }
}
