import QtQuick
import Kiosk

// The delivery-type, payment-type and total boxes: in a row (portrait footer) or one under
// the other (landscape side column). The first two open their choice dialogs.
// Each layout has boxes of its own; the hidden layout's are never shown.
Item {
    id: boxes
    property var basket
    property bool vertical: false
    property bool compact: false
    implicitWidth: vertical ? column.implicitWidth : row.implicitWidth
    implicitHeight: vertical ? column.implicitHeight : row.implicitHeight

    Row {
        id: row
        visible: !boxes.vertical
        anchors.centerIn: parent
        spacing: 16
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: deliveryInRow.implicitWidth
            implicitHeight: deliveryInRow.implicitHeight
            PaymentDetailInfoBox {
                id: deliveryInRow
                objectName: "deliveryTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/restaurant_menu.svg"
                label: LanguageProvider.texts.deliveryType
                value: boxes.basket.deliveryTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changeDeliveryType() }
        }
        CustomVerticalDivider { anchors.verticalCenter: parent.verticalCenter }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: paymentInRow.implicitWidth
            implicitHeight: paymentInRow.implicitHeight
            PaymentDetailInfoBox {
                id: paymentInRow
                objectName: "paymentTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/payment_card.svg"
                label: LanguageProvider.texts.paymentType
                value: boxes.basket.paymentTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changePaymentType() }
        }
        CustomVerticalDivider { anchors.verticalCenter: parent.verticalCenter }
        PaymentDetailInfoBox {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "totalBox"
            compact: boxes.compact
            icon: "qrc:/assets/icons/money.svg"
            label: LanguageProvider.texts.grandTotal
            value: boxes.basket.totalText
        }
    }

    Column {
        id: column
        visible: boxes.vertical
        width: parent.width
        spacing: 10
        Item {
            x: 16
            implicitWidth: deliveryInColumn.implicitWidth
            implicitHeight: deliveryInColumn.implicitHeight
            PaymentDetailInfoBox {
                id: deliveryInColumn
                objectName: "deliveryTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/restaurant_menu.svg"
                label: LanguageProvider.texts.deliveryType
                value: boxes.basket.deliveryTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changeDeliveryType() }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        Item {
            x: 16
            implicitWidth: paymentInColumn.implicitWidth
            implicitHeight: paymentInColumn.implicitHeight
            PaymentDetailInfoBox {
                id: paymentInColumn
                objectName: "paymentTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/payment_card.svg"
                label: LanguageProvider.texts.paymentType
                value: boxes.basket.paymentTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changePaymentType() }
        }
        Rectangle { width: parent.width; height: 1; color: Theme.border }
        PaymentDetailInfoBox {
            x: 16
            objectName: "totalBox"
            compact: boxes.compact
            icon: "qrc:/assets/icons/money.svg"
            label: LanguageProvider.texts.grandTotal
            value: boxes.basket.totalText
        }
    }
}
