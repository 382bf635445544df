import QtQuick
import Kiosk

// Cancel (red) closes the dialog; add or update (green) runs the add step.
Row {
    id: row
    property var detail
    property real cancelWidth: 200
    property real addWidth: 200
    property real gap: 16
    spacing: gap

    CustomButton {
        objectName: "productDetailCancel"
        text: row.detail ? row.detail.cancelText : ""
        backgroundColor: "#e53935"
        buttonWidth: row.cancelWidth
        buttonHeight: 50
        onPressed: row.detail.cancel()
    }
    CustomButton {
        objectName: "productDetailAdd"
        text: row.detail ? row.detail.addText : ""
        backgroundColor: "#43a047"
        buttonWidth: row.addWidth
        buttonHeight: 50
        onPressed: row.detail.add()
    }
}
