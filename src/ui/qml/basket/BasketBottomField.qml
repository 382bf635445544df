import QtQuick
import Kiosk

// The portrait footer: the delivery-type, payment-type and total boxes above the back
// button, the price box and Pay.
Rectangle {
    id: footer
    objectName: "basketBottomField"
    property var basket
    color: "white"

    BasketInfoBoxes {
        id: info
        anchors.top: parent.top
        width: parent.width
        height: footer.basket.sizes.infoBand
        basket: footer.basket
    }

    Row {
        anchors.top: info.bottom
        width: parent.width
        height: footer.basket.sizes.buttonBand
        readonly property real part: width / 3

        Item {
            width: parent.part; height: parent.height
            CustomButton {
                objectName: "backButton"
                anchors.centerIn: parent
                buttonWidth: parent.width - 32
                buttonHeight: parent.height - 24
                backgroundColor: Theme.red
                child: Component {
                    BasketButtonContent { text: LanguageProvider.texts.backToProductList; arrow: "qrc:/assets/icons/basket/arrow_back.svg" }
                }
                onPressed: footer.basket.back()
            }
        }
        Item {
            width: parent.part; height: parent.height
            BasketPaymentDetailPriceBox {
                anchors.centerIn: parent
                width: parent.width - 32
                basket: footer.basket
            }
        }
        Item {
            width: parent.part; height: parent.height
            CustomButton {
                objectName: "payButton"
                anchors.centerIn: parent
                buttonWidth: parent.width - 32
                buttonHeight: parent.height - 24
                backgroundColor: Theme.green
                child: Component {
                    BasketButtonContent {
                        text: LanguageProvider.texts.pay
                        arrow: "qrc:/assets/icons/basket/arrow_forward.svg"
                        arrowFirst: false
                    }
                }
                onPressed: footer.basket.payPressed()
            }
        }
    }
}
