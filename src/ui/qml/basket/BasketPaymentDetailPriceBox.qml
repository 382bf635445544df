import QtQuick
import Kiosk

// The portrait footer's price box: the total under both of its labels (no tax here).
Column {
    id: box
    property var basket
    spacing: 4
    BasketPaymentDetailtText {
        objectName: "priceBoxTotal"
        width: box.width
        label: LanguageProvider.texts.totalAmount
        amount: box.basket.totalText
    }
    BasketPaymentDetailtText {
        objectName: "priceBoxGrandTotal"
        width: box.width
        label: LanguageProvider.texts.grandTotal
        amount: box.basket.totalText
        bold: true
    }
}
