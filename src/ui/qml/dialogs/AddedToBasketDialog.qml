import QtQuick
import QtQuick.Shapes
import Kiosk

// The added-to-basket confirmation: a large green check mark above the text, entering
// with a turn in depth over 800 ms, on a transparent background.
Item {
    id: dialog
    property RouteHandle routeHandle
    property string message
    property bool transparentBarrier: true
    // The route takes no press while the check mark turns in.
    Binding { target: dialog.routeHandle; property: "entering"; value: turnIn.running }

    Column {
        id: content
        objectName: "addedToBasket"
        anchors.centerIn: parent
        spacing: 16
        transform: Rotation {
            id: turn
            origin.x: content.width / 2
            origin.y: content.height / 2
            axis { x: 0; y: 1; z: 0 }
            angle: 0
        }
        NumberAnimation { id: turnIn; target: turn; property: "angle"; from: 90; to: 0; duration: 800; easing.type: Easing.OutBack; running: true }

        Shape {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180; height: 180
            antialiasing: true
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeWidth: 0
                fillColor: Theme.greenBright
                PathAngleArc { centerX: 90; centerY: 90; radiusX: 88; radiusY: 88; startAngle: 0; sweepAngle: 360 }
            }
            ShapePath {
                strokeColor: "white"
                strokeWidth: 16
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                startX: 48; startY: 94
                PathLine { x: 78; y: 124 }
                PathLine { x: 134; y: 64 }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.message
            font.pixelSize: Theme.fontText
            font.bold: true
            color: Theme.darkBlue
            style: Text.Outline
            styleColor: "white"
        }
    }
}
