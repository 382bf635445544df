pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The staff PIN pad: a white card with the PIN field and a keypad of its own, centred in a
// content box of 45 % of the width (40 % on tablets) and, in landscape, 45 % of the height
// (in portrait 36 %, 40 % on tablets). The pad decides everything; keys only report presses.
Item {
    id: dialog
    objectName: "pinScreenDialog"
    property RouteHandle routeHandle
    property PinScreen pad

    readonly property real sidePadding: Metrics.w(0.04)
    readonly property real topPadding: Metrics.h(0.03)
    readonly property real keyHeight: Metrics.h(0.055)

    Item {
        id: contentBox
        objectName: "pinContentBox"
        anchors.centerIn: parent
        width: Metrics.w(Metrics.tablet ? 0.40 : 0.45)
        height: Metrics.landscape ? Metrics.h(0.45) : Metrics.h(Metrics.tablet ? 0.40 : 0.36)

        Rectangle {
            id: card
            objectName: "pinCard"
            anchors.centerIn: parent
            width: parent.width
            height: column.implicitHeight + dialog.topPadding * 2
            radius: 20
            color: "white"

            MouseArea { anchors.fill: parent }  // a tap on the card is not a tap outside

            Column {
                id: column
                x: dialog.sidePadding
                y: dialog.topPadding
                width: card.width - dialog.sidePadding * 2
                spacing: 20

                Column {
                    width: parent.width
                    spacing: 6

                    // The PIN field: lock, the entry (or the hint), the eye.
                    Rectangle {
                        objectName: "pinField"
                        width: parent.width
                        height: 56
                        radius: 6
                        border.color: Theme.border
                        border.width: 1

                        Image {
                            id: lock
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 24; height: 24
                            sourceSize.width: 48
                            sourceSize.height: 48
                            source: "qrc:/assets/icons/pin_lock.svg"
                        }
                        Text {
                            objectName: "pinHint"
                            visible: dialog.pad.enteredLength === 0
                            anchors.left: lock.right
                            anchors.leftMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.pad.hint
                            color: Theme.grey
                            font.family: TextStyles.normal.family
                            font.pixelSize: Theme.fontLabel
                        }
                        Text {
                            objectName: "pinEntry"
                            anchors.centerIn: parent
                            text: dialog.pad.shownText
                            color: "black"
                            font.family: TextStyles.normal.family
                            font.pixelSize: Theme.fontBody
                            font.letterSpacing: 2
                        }
                        Item {
                            objectName: "pinEyeButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 48; height: 48
                            Image {
                                anchors.centerIn: parent
                                width: 24; height: 24
                                sourceSize.width: 48
                                sourceSize.height: 48
                                source: dialog.pad.hidden ? "qrc:/assets/icons/pin_eye_off.svg" : "qrc:/assets/icons/pin_eye.svg"
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: dialog.pad.toggleHidden()
                            }
                        }
                    }
                    Text {
                        objectName: "pinError"
                        visible: text.length > 0
                        width: parent.width
                        text: dialog.pad.errorText
                        color: Theme.alarm
                        font.family: TextStyles.normal.family
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                }

                // The keypad: three columns, 12 between keys both ways.
                Grid {
                    id: keypad
                    objectName: "pinKeypad"
                    width: parent.width
                    columns: 3
                    spacing: 12
                    readonly property real keyWidth: (width - spacing * 2) / 3

                    Repeater {
                        model: dialog.pad.keyLabels
                        delegate: Rectangle {
                            id: key
                            required property string modelData
                            readonly property bool isBack: modelData === "x"
                            readonly property bool isSend: modelData === "Send"
                            objectName: "pinKey_" + modelData
                            width: keypad.keyWidth
                            height: dialog.keyHeight
                            radius: 8
                            color: isBack ? Theme.red : (isSend ? Theme.darkBlue : (keyArea.pressed ? Theme.surface : "white"))
                            border.color: isBack || isSend ? color : Theme.hairline
                            border.width: 1

                            Text {
                                visible: !key.isBack && !key.isSend
                                anchors.centerIn: parent
                                text: key.modelData
                                color: Theme.darkBlue
                                font.family: TextStyles.normal.family
                                font.pixelSize: Theme.fontLabel
                            }
                            Image {
                                visible: key.isBack || key.isSend
                                anchors.centerIn: parent
                                width: 28; height: 28
                                sourceSize.width: 56
                                sourceSize.height: 56
                                source: key.isBack ? "qrc:/assets/icons/pin_back.svg" : "qrc:/assets/icons/pin_send.svg"
                            }
                            MouseArea {
                                id: keyArea
                                anchors.fill: parent
                                onClicked: dialog.pad.press(key.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
