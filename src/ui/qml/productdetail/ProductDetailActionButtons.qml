import QtQuick
import Kiosk

// Cancel (red) closes the dialog; add or update (green) runs the add step.
Row {
    id: row
    property ProductDetailDialogModel detail
    property real cancelWidth: 200
    property real addWidth: 200
    property real gap: 16
    spacing: gap

    CustomButton {
        objectName: "productDetailCancel"
        text: row.detail ? row.detail.cancelText : ""
        backgroundColor: Theme.red
        buttonWidth: row.cancelWidth
        buttonHeight: 50
        onPressed: row.detail.cancel()
    }
    CustomButton {
        objectName: "productDetailAdd"
        text: row.detail ? row.detail.addText : ""
        backgroundColor: Theme.green
        buttonWidth: row.addWidth
        buttonHeight: 50
        onPressed: row.detail.add()
    }
}
