pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The delivery-type, payment-type and total boxes: in a row (portrait footer) or one under
// the other (landscape side column). The first two open their choice dialogs.
Item {
    id: boxes
    property var basket
    property bool vertical: false
    property bool compact: false
    implicitWidth: vertical ? column.implicitWidth : row.implicitWidth
    implicitHeight: vertical ? column.implicitHeight : row.implicitHeight

    Component {
        id: deliveryBox
        Item {
            implicitWidth: delivery.implicitWidth
            implicitHeight: delivery.implicitHeight
            PaymentDetailInfoBox {
                id: delivery
                objectName: "deliveryTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/restaurant_menu.svg"
                label: LanguageProvider.texts.deliveryType
                value: boxes.basket.deliveryTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changeDeliveryType() }
        }
    }
    Component {
        id: paymentBox
        Item {
            implicitWidth: payment.implicitWidth
            implicitHeight: payment.implicitHeight
            PaymentDetailInfoBox {
                id: payment
                objectName: "paymentTypeBox"
                compact: boxes.compact
                icon: "qrc:/assets/icons/basket/payment_card.svg"
                label: LanguageProvider.texts.paymentType
                value: boxes.basket.paymentTypeText
            }
            MouseArea { anchors.fill: parent; onClicked: boxes.basket.changePaymentType() }
        }
    }
    Component {
        id: totalBox
        PaymentDetailInfoBox {
            objectName: "totalBox"
            compact: boxes.compact
            icon: "qrc:/assets/icons/money.svg"
            label: LanguageProvider.texts.grandTotal
            value: boxes.basket.totalText
        }
    }

    Row {
        id: row
        visible: !boxes.vertical
        anchors.centerIn: parent
        spacing: 16
        Loader { active: !boxes.vertical; sourceComponent: deliveryBox; anchors.verticalCenter: parent.verticalCenter }
        CustomVerticalDivider { anchors.verticalCenter: parent.verticalCenter }
        Loader { active: !boxes.vertical; sourceComponent: paymentBox; anchors.verticalCenter: parent.verticalCenter }
        CustomVerticalDivider { anchors.verticalCenter: parent.verticalCenter }
        Loader { active: !boxes.vertical; sourceComponent: totalBox; anchors.verticalCenter: parent.verticalCenter }
    }

    Column {
        id: column
        visible: boxes.vertical
        width: parent.width
        spacing: 10
        Loader { active: boxes.vertical; sourceComponent: deliveryBox; x: 16 }
        Rectangle { width: parent.width; height: 1; color: "#bdbdbd" }
        Loader { active: boxes.vertical; sourceComponent: paymentBox; x: 16 }
        Rectangle { width: parent.width; height: 1; color: "#bdbdbd" }
        Loader { active: boxes.vertical; sourceComponent: totalBox; x: 16 }
    }
}
