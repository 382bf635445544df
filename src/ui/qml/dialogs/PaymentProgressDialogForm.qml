pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Kiosk

// The progress of a card sale: the payment type and order number, three steps, the cancel
// button and the close icon while it runs, "Tamam" once paid; only the failure text once it
// failed.
// Every decision is the progress model's; this file lays it out.
Item {
    id: dialog
    objectName: "paymentProgressDialog"
    property RouteHandle routeHandle
    property PaymentProgressModel progress

    // Status 4: one white box with the failure text, nothing to press.
    Rectangle {
        objectName: "paymentFailureBox"
        visible: dialog.progress ? dialog.progress.failed : false
        anchors.centerIn: parent
        width: Metrics.w(0.8)
        height: Math.max(failureText.implicitHeight + 80, Metrics.h(0.15))
        radius: 12
        color: "white"
        MouseArea { anchors.fill: parent }
        Text {
            id: failureText
            objectName: "paymentFailureText"
            anchors.centerIn: parent
            width: parent.width - 60
            text: dialog.progress ? dialog.progress.failureText : ""
            font.pixelSize: Theme.fontHeadlineLarge
            font.bold: true
            color: Theme.textBody
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Rectangle {
        id: panel
        objectName: "paymentProgressPanel"
        visible: dialog.progress ? !dialog.progress.failed : false
        anchors.centerIn: parent
        width: Metrics.w(0.8)
        height: Metrics.h(dialog.progress ? dialog.progress.panelHeightFraction : 0.6)
        radius: 12
        color: "white"
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Rectangle {
                objectName: "paymentInfoPanel"
                Layout.fillWidth: true
                Layout.preferredHeight: panel.height * 0.24
                radius: 8
                color: Theme.surface
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16
                    PaymentDetailInfoBox {
                        objectName: "paymentTypeBox"
                        Layout.fillWidth: true
                        compact: true
                        icon: MediaPaths.url(dialog.progress ? dialog.progress.moneyIcon : "")
                        label: dialog.progress ? dialog.progress.paymentTypeLabel : ""
                        value: dialog.progress ? dialog.progress.paymentTypeValue : ""
                    }
                    PaymentDetailInfoBox {
                        objectName: "orderNumberBox"
                        Layout.fillWidth: true
                        compact: true
                        icon: MediaPaths.url(dialog.progress ? dialog.progress.moneyIcon : "")
                        label: dialog.progress ? dialog.progress.orderNumberLabel : ""
                        value: dialog.progress ? dialog.progress.orderNumber : ""
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Column {
                    objectName: "paymentSteps"
                    anchors.centerIn: parent
                    spacing: 0
                    Repeater {
                        model: dialog.progress ? dialog.progress.steps : []
                        delegate: Row {
                            id: stepRow
                            required property var modelData
                            required property int index
                            objectName: "paymentStep" + modelData.stepNumber
                            spacing: 20
                            Column {
                                Rectangle {
                                    objectName: "stepCircle"
                                    width: 100; height: 100; radius: 50
                                    color: "white"
                                    border.color: stepRow.modelData.active ? Theme.green : Theme.grey
                                    border.width: stepRow.modelData.active ? 4 : 1
                                    Image {
                                        objectName: "stepIcon"
                                        anchors.centerIn: parent
                                        width: 56; height: 56
                                        source: MediaPaths.url(stepRow.modelData.icon)
                                        fillMode: Image.PreserveAspectFit
                                    }
                                }
                                Rectangle {
                                    objectName: "stepConnector"
                                    visible: stepRow.index < 2
                                    x: 49; width: 2; height: 28
                                    color: Theme.grey
                                }
                            }
                            Column {
                                topPadding: 22
                                spacing: 4
                                Text {
                                    objectName: "stepLabel"
                                    text: stepRow.modelData.label
                                    color: Theme.grey
                                    font.pixelSize: Theme.fontBody
                                }
                                Item {
                                    // As wide as the longest title: an invisible copy reserves it.
                                    implicitWidth: Math.max(stepTitle.implicitWidth, widthCopy.implicitWidth)
                                    implicitHeight: stepTitle.implicitHeight
                                    Text {
                                        id: stepTitle
                                        objectName: "stepTitle"
                                        text: stepRow.modelData.title
                                        color: stepRow.modelData.active ? Theme.green : Theme.grey
                                        font.pixelSize: Theme.fontLarge
                                        font.bold: true
                                    }
                                    Text {
                                        id: widthCopy
                                        objectName: "stepWidthCopy"
                                        opacity: 0
                                        text: dialog.progress ? dialog.progress.longestTitle : ""
                                        font.pixelSize: Theme.fontLarge
                                        font.bold: true
                                    }
                                }
                            }
                        }
                    }
                }
            }

            CustomButton {
                objectName: "paymentConfirmButton"
                visible: dialog.progress ? dialog.progress.showConfirm : false
                Layout.alignment: Qt.AlignHCenter
                buttonWidth: 260
                buttonHeight: 60
                backgroundColor: Theme.green
                text: dialog.progress ? dialog.progress.confirmText : ""
                onPressed: dialog.progress.confirm()
            }
            CustomButton {
                objectName: "paymentCancelButton"
                visible: dialog.progress ? dialog.progress.showCancel : false
                Layout.alignment: Qt.AlignHCenter
                buttonWidth: 260
                buttonHeight: 60
                backgroundColor: Theme.red
                text: dialog.progress ? dialog.progress.cancelText : ""
                onPressed: dialog.progress.cancel()
            }
        }

        Rectangle {
            objectName: "paymentCloseIcon"
            // Gone once the sale has ended: a paid sale cannot be cancelled.
            visible: dialog.progress ? dialog.progress.showCloseIcon : false
            width: 44; height: 44; radius: 22
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            color: Theme.red
            Text { anchors.centerIn: parent; text: "\u2715"; color: "white"; font.pixelSize: Theme.fontLarge; font.bold: true }
            MouseArea {
                anchors.fill: parent
                onClicked: dialog.progress.cancel()
            }
        }
    }
}
