import QtQuick
import Kiosk

// A progress bar with its label centred on it; moves to a new value in 500 ms. It moves in
// five steps rather than on every frame: each step redraws the whole window, which a kiosk
// without a graphics processor draws in software.
Rectangle {
    id: bar
    property real fraction: 0
    property string label
    property int labelSize: Theme.fontBody
    readonly property int moveSteps: 5
    // The fill as drawn, and where its move started.
    property real drawn: 0
    property real movedFrom: 0
    property int stepsDone: moveSteps
    implicitHeight: 28
    radius: height / 2
    color: Theme.divider
    clip: true

    function clamped(value) { return Math.max(0, Math.min(1, value)) }

    // The first value is drawn as it is.
    Component.onCompleted: {
        mover.stop()
        stepsDone = moveSteps
        drawn = clamped(fraction)
    }
    onFractionChanged: {
        movedFrom = drawn
        stepsDone = 0
        mover.restart()
    }

    Timer {
        id: mover
        interval: 500 / bar.moveSteps
        repeat: true
        onTriggered: {
            bar.stepsDone += 1
            const target = bar.clamped(bar.fraction)
            bar.drawn = bar.movedFrom + (target - bar.movedFrom) * bar.stepsDone / bar.moveSteps
            if (bar.stepsDone >= bar.moveSteps) stop()
        }
    }

    Rectangle {
        objectName: "barFill"
        width: parent.width * bar.drawn
        height: parent.height
        radius: parent.radius
        color: Theme.green
    }
    Text {
        anchors.centerIn: parent
        text: bar.label
        font.pixelSize: bar.labelSize
        font.bold: true
        color: Theme.textDeep
    }
}
