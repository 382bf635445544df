import QtQuick
import Kiosk

// The portrait form: a white area 0.8 of the screen wide holding the scrolling body, and
// below it the cancel and add buttons spaced evenly.
Item {
    id: form
    objectName: "productDetailPortrait"
    property ProductDetailDialogModel detail
    anchors.fill: parent

    Column {
        anchors.centerIn: parent
        spacing: 16

        Rectangle {
            objectName: "productDetailArea"
            width: Metrics.w(0.8)
            height: Math.min(body.contentHeight + 32, form.height * 0.85 - 66)
            radius: 10
            color: "white"
            clip: true
            MouseArea { anchors.fill: parent }  // a tap on the area is not a tap outside

            ProductDetailContentWidget {
                id: body
                anchors.fill: parent
                anchors.margins: 16
                detail: form.detail
                landscape: false
            }
        }

        ProductDetailActionButtons {
            anchors.horizontalCenter: parent.horizontalCenter
            detail: form.detail
            cancelWidth: Metrics.w(0.37)
            addWidth: Metrics.w(0.38)
            gap: Metrics.w(0.025)
        }
    }
}
