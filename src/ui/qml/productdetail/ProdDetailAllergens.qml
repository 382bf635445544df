import QtQuick
import Kiosk

// One small card per allergen picture; nothing for a product without allergens.
Flow {
    id: row
    objectName: "productDetailAllergens"
    property ProductDetailDialogModel detail
    spacing: 6
    visible: repeater.count > 0

    Repeater {
        id: repeater
        model: row.detail ? row.detail.allergenUrls : []
        delegate: Rectangle {
            objectName: "allergenBox"
            required property var modelData
            width: Metrics.w(0.025) + 8
            height: width
            radius: 4
            color: "white"
            border.color: Theme.hairline
            Image {
                anchors.centerIn: parent
                width: Metrics.w(0.025)
                height: width
                source: parent.modelData
                fillMode: Image.PreserveAspectFit
                sourceSize.width: Math.round(width)
                sourceSize.height: Math.round(height)
            }
        }
    }
}
