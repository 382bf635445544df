import QtQuick
import Kiosk

// The fields below the picture: quantity, portions (when there are any), order tags.
Column {
    id: fields
    property ProductDetailDialogModel detail
    property bool landscape: false
    spacing: 10

    ProductDetailDivider { width: parent.width }
    ProductQuantityField { width: parent.width; detail: fields.detail }
    ProductDetailDivider { width: parent.width }
    ProdDetailPortionField {
        width: parent.width
        detail: fields.detail
        visible: fields.detail && fields.detail.portionCount > 0
    }
    ProdDetailOrderTagsField {
        width: parent.width
        detail: fields.detail
        portrait: !fields.landscape
    }
}
