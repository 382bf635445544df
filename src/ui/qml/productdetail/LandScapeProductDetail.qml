import QtQuick
import Kiosk

// The landscape form: a white area 0.8 of the screen wide and 0.9 high, the body filling
// it above the cancel and add buttons at the two ends of the row.
Item {
    id: form
    objectName: "productDetailLandscape"
    property ProductDetailDialogModel detail
    anchors.fill: parent

    Rectangle {
        id: area
        objectName: "productDetailArea"
        anchors.centerIn: parent
        width: Metrics.w(0.8)
        height: Metrics.h(0.9)
        radius: 10
        color: "white"
        clip: true
        MouseArea { anchors.fill: parent }

        Column {
            id: column
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            ProductDetailContentWidget {
                width: parent.width
                height: parent.height - buttons.height - column.spacing
                detail: form.detail
                landscape: true
                availableHeight: area.height
            }
            ProductDetailActionButtons {
                id: buttons
                detail: form.detail
                cancelWidth: column.width * 0.49
                addWidth: column.width * 0.49
                gap: column.width * 0.02
            }
        }
    }
}
